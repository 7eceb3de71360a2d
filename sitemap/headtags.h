// The start tags of a page's head read as a browser's first look at a page reads them: tag
// and attribute names in lower case, values unquoted, comments and end tags passed over.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sitemap {

struct HeadTag {
    std::string name;  // lower case
    std::vector<std::pair<std::string, std::string>> attributes;  // names lower case, values as written

    // The value of the first attribute of that (lower-case) name; nullptr when it has none.
    const std::string* Attribute(std::string_view lowerName) const;
};

// Hands every start tag of text to visit, in order, until visit returns false. A tag cut off by
// the end of text is handed on with what it holds (a quoted value cut off runs to the end). With names
// given, only tags of those (lower-case) names are read and handed on; the others are passed over.
void ForEachTag(std::string_view text, const std::function<bool(const HeadTag&)>& visit,
                std::initializer_list<std::string_view> names = {});

// Whether a rel value, blank-separated words in any letter case, holds the lower-case word.
bool RelHolds(std::string_view rel, std::string_view lowerWord);

}  // namespace sitemap
