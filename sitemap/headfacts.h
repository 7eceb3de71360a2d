// What a page's head tells search engines, read in one pass over its tags: a robots meta tag's
// noindex, the canonical link, a refresh that sends the reader elsewhere, the page's language
// versions, and whether the page is a map of ours.
#pragma once

#include "sitemap/headtags.h"
#include "sitemap/languagelinks.h"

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
    // <html lang> and the language versions the head names (ReadLanguageLinks).
    LanguageLinks languageLinks;
};

// What the HTML maps of today's style name as their generator.
inline constexpr std::string_view kBrindleGenerator = "Brindle";

// Reads the tags of the page's head as HeadReader reads it: up to its "</head" or "<body" tag,
// a tag in a comment, a script or a title's text no tag. Tag, attribute names and values match
// in any letter case and either attribute order; values may be quoted with " or ' or not at all.
HeadFacts ReadHeadFacts(std::string_view page);
// The same of a head already read.
HeadFacts ReadHeadFacts(const HeadReader& head);

}  // namespace sitemap
