// The site folder's robots.txt as a run uses it: its rules read before the maps, and the line
// that names the XML map written after them.
#pragma once

#include "sitemap/robotstxt.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sitemap {

// The site folder's robots.txt path (siteFolder ends in "/").
std::string RobotsTxtPath(const std::string& siteFolder);

// The rules of siteFolder's robots.txt; nothing when there is none (every path allowed).
// FileError naming the file when it exists but cannot be read.
std::shared_ptr<const RobotsTxt> ReadSiteRobotsTxt(const std::string& siteFolder);

// The rules crawlers follow for the site at baseUrl: those of its folder's robots.txt when the
// site lies at its host's root, none below it (crawlers read the host's own robots.txt alone).
// ignored, when given, tells whether a robots.txt of the folder was passed over so.
std::shared_ptr<const RobotsTxt> ReadCrawlerRules(const std::string& siteFolder, std::string_view baseUrl,
                                                  bool* ignored = nullptr);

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

// robots.txt text holding exactly one "Sitemap: " line for mapUrl: it takes the place of the
// first Sitemap line naming a map of the same file name, later such lines go, and every other
// line and byte stays. Without one, the line is added at the end, with the file's line break.
std::string WithSitemapLine(std::string_view robots, std::string_view mapUrl);

// Writes WithSitemapLine into siteFolder's robots.txt, atomically; creates the file holding just
// that line when there is none. FileError naming the file on failure.
void WriteSitemapLine(const std::string& siteFolder, std::string_view mapUrl);

}  // namespace sitemap
