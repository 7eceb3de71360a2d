// What a page's head tells search engines, read in one pass over its tags: a robots meta tag's
// noindex, the canonical link and a refresh that sends the reader elsewhere.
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
};

// Reads the tags of the page text before its body ("</head" or "<body"). Tag, attribute names
// and values match in any letter case and either attribute order; values may be quoted with "
// or ' or not at all. Commented-out tags do not count.
HeadFacts ReadHeadFacts(std::string_view page);

}  // namespace sitemap
