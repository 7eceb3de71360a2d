// Small byte-string helpers shared by the writers.
#pragma once

#include <string>
#include <string_view>

namespace sitemap {

// Cuts blanks and control characters (every byte up to 0x20) off both ends.
std::string_view TrimBlanks(std::string_view text);

// Position of the first occurrence of needle in text, comparing ASCII letters without
// regard to case (needle must be lower case); npos when absent. Positions are byte
// positions of text itself.
std::size_t FindNoCase(std::string_view text, std::string_view lowerNeedle);

// Whether text is lowerText when ASCII letters are compared without regard to case
// (lowerText must be lower case).
bool EqualsNoCase(std::string_view text, std::string_view lowerText);

// Lower-cases A-Z only, so positions in the result are positions in the input.
std::string AsciiLower(std::string_view text);

// Appends the code point c in UTF-8 (c below 0x110000).
void AppendUtf8(std::string& out, char32_t c);

// The value of a hexadecimal digit (either letter case), or -1 for any other byte.
int HexDigitValue(char c);

}  // namespace sitemap
