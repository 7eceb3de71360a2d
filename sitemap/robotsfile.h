// The site folder's robots.txt as a run uses it: its rules read before the maps, and the line
// that names the XML map written after them.
#pragma once

#include "sitemap/robotstxt.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sitemap {

// The site folder's robots.txt path (siteFolder ends in "/").
std::string RobotsTxtPath(const std::string& siteFolder);

// How much of a robots.txt crawlers read (Google: 500 KiB); what follows is not applied.
inline constexpr std::size_t kRobotsTxtReadLimit = 500 * 1024;

// The rules of siteFolder's robots.txt; nothing when there is none (every path allowed). Only
// its first kRobotsTxtReadLimit bytes are read, and of them the whole lines; truncated, when
// given, tells whether more followed. FileError naming the file when it exists but cannot be
// read.
std::shared_ptr<const RobotsTxt> ReadSiteRobotsTxt(const std::string& siteFolder, bool* truncated = nullptr);

// The rules crawlers follow for the site at baseUrl: those of its folder's robots.txt when the
// site lies at its host's root, none below it (crawlers read the host's own robots.txt alone).
// ignored, when given, tells whether a robots.txt of the folder was passed over so; truncated
// as ReadSiteRobotsTxt's.
std::shared_ptr<const RobotsTxt> ReadCrawlerRules(const std::string& siteFolder, std::string_view baseUrl,
                                                  bool* ignored = nullptr, bool* truncated = nullptr);

// The warning for a robots.txt read only in part.
std::string RobotsTxtTruncatedWarning(const std::string& siteFolder);

// Where a map written to mapFile (an absolute path) is found on the site: inside the site
// folder, the base URL and its path there; outside, the base URL and its file name, and
// outsideSite set, for the file must then be uploaded to the site's root.
struct MapLocation {
    std::string url;
    bool outsideSite = false;
};
MapLocation LocateMap(const std::string& siteFolder, const std::string& baseUrl, const std::string& mapFile);

// Crawlers read robots.txt at the host's root only: for a base URL below it ("/blog/") the
// site folder's robots.txt is never read, and this says which line to add to the host's own
// instead. Nothing for a site at the host's root.
std::optional<std::string> RobotsTxtOutOfReach(std::string_view baseUrl, std::string_view mapUrl);

// robots.txt text holding exactly one Sitemap line naming mapUrl: the first such line stays as
// it is written, later ones go, and every other line and byte stays, the lines of other maps
// too, whatever their file names. Without one, "Sitemap: <mapUrl>" is added at the end, with
// the file's line break.
std::string WithSitemapLine(std::string_view robots, std::string_view mapUrl);

// Writes WithSitemapLine into siteFolder's robots.txt, atomically; creates the file holding just
// that line when there is none. FileError naming the file on failure, and, with the file left as
// it is, when it is a link leading out of the site folder, no regular file (never opened then),
// or larger than kRobotsTxtReadLimit before or after (crawlers would not read the line).
void WriteSitemapLine(const std::string& siteFolder, std::string_view mapUrl);

}  // namespace sitemap
