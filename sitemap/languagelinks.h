// What a page's head says about its language versions: <html lang> and the
// <link rel="alternate" hreflang="..." href="..."> lines that name the page in other languages.
#pragma once

#include "sitemap/headtags.h"

#include <string>
#include <string_view>
#include <vector>

namespace sitemap {

struct LanguageAlternate {
    std::string hreflang;  // as written, trimmed ("de", "en-GB", "x-default")
    std::string href;      // character references decoded, trimmed; not resolved
    bool operator==(const LanguageAlternate&) const = default;
};

struct LanguageLinks {
    std::string language;  // <html lang>, trimmed; empty when the page names none
    std::vector<LanguageAlternate> alternates;
};

// Reads the links from the page's head as HeadReader reads it: commented-out tags, and tags in
// a script or a title's text, do not count.
LanguageLinks ReadLanguageLinks(std::string_view page);
// The same of a head already read.
LanguageLinks ReadLanguageLinks(const HeadReader& head);

}  // namespace sitemap
