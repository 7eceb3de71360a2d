// The choices beyond the classic maps: protocol version, splitting at the protocol's limits,
// gzip, clean URLs and pages marked noindex. The defaults give the classic maps byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sitemap {

class ClaimSet;
class LeftOutLog;
class RobotsTxt;

enum class Protocol { V084, V09 };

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
    // Folder index pages ("index.html", "default.htm", ... : CleanLinkPath) named by their folder's URL.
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
};

}  // namespace sitemap
