// Pages that ask search engines to stay away: <meta name="robots" content="...noindex...">.
#pragma once

#include <string>
#include <string_view>

namespace sitemap {

// Whether the page text before its body holds a robots meta tag whose content lists
// "noindex". Tag, attribute names and values match in any letter case and either attribute
// order; values may be quoted with " or ' or not at all. Commented-out tags do not count.
bool HeadSaysNoindex(std::string_view page);

// HeadSaysNoindex over the start of the file, read only up to the end of its head. False
// when the file is missing or no regular file; FileError when it exists but cannot be read.
bool PageSaysNoindex(const std::string& fileName);

}  // namespace sitemap
