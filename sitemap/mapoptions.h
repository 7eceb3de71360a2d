// The choices beyond the classic maps: protocol version, splitting at the protocol's limits,
// gzip, clean URLs and pages marked noindex. The defaults give the classic maps byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace sitemap {

class ClaimSet;
class LeftOutLog;
class OwnOutput;
class RobotsTxt;
class UrlPatterns;

// The maps of the desktop's first start (CR LF, the base URL as typed, a root entry of its
// own), or today's: LF line ends, scheme and host in lower case, and the root entry given by the
// site's index page.
enum class MapStyle { Classic, Modern };

enum class Protocol { V084, V09 };

// Where the XML map's lastmod dates come from: the files' times, the git history, or the ledger
// of page contents.
enum class DateSource { Mtime, Git, Content };

// The HTML map as one list of pages, or as nested lists by folder.
enum class HtmlLayout { Flat, Tree };

// The protocol's ceiling for one XML map file: URLs and uncompressed bytes.
inline constexpr std::size_t kMaxUrlsPerMap = 50'000;
inline constexpr std::uint64_t kMaxBytesPerMap = 50ull * 1024 * 1024;

struct SplitLimits {
    std::size_t maxUrls = kMaxUrlsPerMap;
    std::uint64_t maxBytes = kMaxBytesPerMap;
};

struct MapOptions {
    Protocol protocol = Protocol::V084;
    // XML maps, their parts and their index written gzip-compressed.
    bool gzip = false;
    // Folder index pages ("index.html", "index.php", ... : IsFolderIndexPage) named by their folder's URL.
    bool cleanUrls = false;
    // Pages whose robots meta tag says noindex give no entry.
    bool respectNoindex = false;
    SplitLimits limits;
    // Pages a search engine would not index give no entry (JudgePage says which and why).
    bool indexableOnly = false;
    // "about.html" and "about.htm" named "about", as servers that hide extensions serve them.
    bool dropExtension = false;
    // The site's robots.txt, read once by the caller; none: every path is allowed.
    std::shared_ptr<const RobotsTxt> robotsTxt;
    // Where the pages left out are told; none: they are not.
    std::shared_ptr<LeftOutLog> leftOut;
    // With protocol 0.9: every url entry names its page's language versions (xhtml:link).
    bool hreflang = false;
    HtmlLayout htmlLayout = HtmlLayout::Flat;
    // Given, the maps of one walk take their URLs from this one set (ClaimSet's perRow) rather
    // than each from its own, so that the URLs are held once.
    std::shared_ptr<ClaimSet> sharedClaims;
    MapStyle style = MapStyle::Classic;
    // Where the rows' dates came from, for the warnings about them.
    DateSource dateSource = DateSource::Mtime;
    // Pages whose URL path below the base URL one of these matches give no entry; none: all stay.
    std::shared_ptr<const UrlPatterns> excludedUrls;
    // The files the run writes or last wrote: no pages of the site. None: no such files.
    std::shared_ptr<const OwnOutput> ownOutput;
};

// The files each style maps: the classic pages, and today's pages with the PDF files beside them.
inline constexpr std::string_view kClassicMasks = "*.htm?;*.php";
inline constexpr std::string_view kModernMasks = "*.htm?;*.php;*.xhtml;*.shtml;*.pdf";

// Whether the site folder's index page gives the root entry (judged, dated and named as any page
// is) instead of the head writing the base URL: in the modern map, and whenever pages are judged
// as a search engine would judge them.
inline bool RootFromIndexPage(const MapOptions& options)
{
    return options.style == MapStyle::Modern || options.indexableOnly;
}

// The line end of the maps' text: CR LF in the classic maps, LF in the modern ones.
inline std::string_view LineEndOf(MapStyle style)
{
    return style == MapStyle::Classic ? "\r\n" : "\n";
}

}  // namespace sitemap
