// Whether a search engine would index a page, judged from its name, its head and the site's
// robots.txt, without asking the server.
#pragma once

#include "sitemap/leftout.h"
#include "sitemap/mapoptions.h"
#include "sitemap/pagereader.h"
#include "sitemap/robotstxt.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sitemap {

// Whether the row path names an error page, in any folder: a file whose name without its
// extension is an HTTP error status ("404.html", "fr/500.htm", "50x.html"), or the index page of
// a folder so named ("404/index.html"). Servers show these for errors.
bool IsErrorPageName(std::string_view rowPath);

// What a judgement needs to know of the site.
struct SiteContext {
    std::string_view baseUrl;     // as RunValues hold it
    std::string_view siteFolder;  // ends in "/"; empty: no canonical target is a page of the site
    const RobotsTxt* robots = nullptr;
    MapStyle style = MapStyle::Classic;  // which index pages a folder's URL serves
};

// What a page's canonical link says of it.
enum class CanonicalFinding {
    None,         // no canonical link, or one naming the page under one of its own URLs
    OtherPage,    // another page of the site: the page is left out
    OutsideSite,  // another scheme or host, a URL outside the base URL, or no http URL at all
    NoSuchPage,   // below the base URL, but no file of the site serves it
};

struct PageJudgement {
    // Why the page is left out; nothing when a search engine would index it.
    std::optional<LeaveOutReason> reason;
    std::string detail;
    // Which of the page's own URLs its canonical link names (0 without one).
    std::size_t canonicalUrl = 0;
    CanonicalFinding canonical = CanonicalFinding::None;
    // The canonical URL resolved (or as written when it cannot be), for OtherPage and the kept ones.
    std::string canonicalTarget;
};

// Judges the page of rowPath. ownUrls are the URLs the server serves the page under, the one
// the map gives first: a canonical link naming any of them keeps the page under that one. A
// canonical naming another page of the site leaves the page out; one naming no page of the site
// keeps it under its first URL. A refresh leaves the page out only when it names an http or
// https URL that is none of ownUrls. Reasons in the order tested: error-page, robots.txt,
// noindex, redirect, canonical.
PageJudgement JudgePage(std::string_view rowPath, std::span<const std::string> ownUrls, const PageFacts& facts,
                        const SiteContext& site);

}  // namespace sitemap
