// What a page's head tells search engines, read in one pass over its tags: a robots meta tag's
// noindex, the canonical link, a refresh that sends the reader elsewhere, and whether the page is
// a map of ours.
#pragma once

#include <string>
#include <string_view>

namespace sitemap {

struct HeadFacts {
    // A robots meta tag (name "robots", "googlebot" or "bingbot") lists "noindex" or "none".
    bool noindex = false;
    // The href of the first <link rel="canonical">, character references decoded, blanks cut.
    std::string canonical;
    // The URL after "url=" in the content of the first <meta http-equiv="refresh"> that has one.
    std::string refreshUrl;
    // A generator meta tag names Brindle: the page is an HTML map of ours.
    bool madeByBrindle = false;
};

// What the HTML maps of today's style name as their generator.
inline constexpr std::string_view kBrindleGenerator = "Brindle";

// Reads the tags of the page text before its body ("</head" or "<body"). Tag, attribute names
// and values match in any letter case and either attribute order; values may be quoted with "
// or ' or not at all. Commented-out tags do not count.
HeadFacts ReadHeadFacts(std::string_view page);

}  // namespace sitemap
