// The list's text comparison: byte by byte, with only the letters a-z folded to A-Z.
#pragma once

#include <string_view>

namespace weblist {

// Negative, zero or positive: the difference of the first differing folded bytes, else the
// sign of the difference of the lengths, so a prefix sorts first.
int CompareText(std::string_view a, std::string_view b);

}  // namespace weblist
