// Pages that ask search engines to stay away: <meta name="robots" content="...noindex...">.
#pragma once

#include <string>
#include <string_view>

namespace sitemap {

// Whether the page text before its body holds a robots meta tag (name "robots", "googlebot" or
// "bingbot") whose content lists "noindex" or "none" (ReadHeadFacts). Tag, attribute names and
// values match in any letter case and either attribute order; values may be quoted with " or '
// or not at all. Commented-out tags do not count.
bool HeadSaysNoindex(std::string_view page);

// Where the head ends: the first "</head" or "<body" (any letter case); npos when neither is there.
std::size_t HeadEnd(std::string_view page);

}  // namespace sitemap
