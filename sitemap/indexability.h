// Whether a search engine would index a page, judged from its name, its head and the site's
// robots.txt, without asking the server.
#pragma once

#include "sitemap/leftout.h"
#include "sitemap/pagereader.h"
#include "sitemap/robotstxt.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sitemap {

// Whether the row path names a page in the site's top folder whose name without its extension
// is an HTTP error status ("404.html", "500.htm", "50x.html"): servers show these for errors.
bool IsErrorPageName(std::string_view rowPath);

struct PageJudgement {
    // Why the page is left out; nothing when a search engine would index it.
    std::optional<LeaveOutReason> reason;
    std::string detail;
    // Which of the page's own URLs its canonical link names (0 without one).
    std::size_t canonicalUrl = 0;
};

// Judges the page of rowPath. ownUrls are the URLs the server serves the page under, the one
// the map gives first: a canonical link naming any of them keeps the page. robots may be null.
// Reasons in the order tested: error-page, robots.txt, noindex, redirect, canonical.
PageJudgement JudgePage(std::string_view rowPath, std::span<const std::string> ownUrls, const PageFacts& facts,
                        const RobotsTxt* robots);

}  // namespace sitemap
