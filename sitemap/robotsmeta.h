// Pages that ask search engines to stay away: <meta name="robots" content="...noindex...">.
#pragma once

#include <string>
#include <string_view>

namespace sitemap {

// Whether the page's head holds a robots meta tag (name "robots", "googlebot" or "bingbot")
// whose content lists "noindex" or "none" (ReadHeadFacts). Tag, attribute names and values
// match in any letter case and either attribute order; values may be quoted with " or ' or not
// at all. Commented-out tags, and tags in a script or a title's text, do not count.
bool HeadSaysNoindex(std::string_view page);

// Where the head ends: at the first "</head" or "<body" tag (any letter case) that HeadReader
// finds, none in a comment, a script, a style sheet or the like; npos when it finds none.
std::size_t HeadEnd(std::string_view page);

}  // namespace sitemap
