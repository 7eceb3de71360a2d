// The order the tree map lists its pages and folders in: case-blind, by Unicode code point.
#pragma once

#include <string>
#include <string_view>

namespace sitemap {

// The UTF-8 text as a sequence of code points, each folded to lower case by the wide-character
// tables of the "C.UTF-8" locale (only A to Z when the system lacks that locale); a byte that
// starts no character of UTF-8 stands for U+FFFD. The process's own locale is never changed.
std::u32string TitleOrderKey(std::string_view text);

// Whether a comes before b in title order: their keys compared code point by code point, so
// "apple" < "Banana" < "cherry" and digits come before letters. Texts of equal keys are
// neither before the other, so a stable sort keeps their order.
bool TitleBefore(std::string_view a, std::string_view b);

}  // namespace sitemap
