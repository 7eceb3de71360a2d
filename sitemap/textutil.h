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

// Length of the well-formed UTF-8 sequence at text[at] (no overlong forms, surrogates or code
// points past U+10FFFF), or 0 when none starts there; then `broken` is how many bytes a decoder
// drops for one U+FFFD (the lead byte and the continuation bytes that still fitted).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, std::size_t& broken);

// Appends the code point c in UTF-8 (c below 0x110000).
void AppendUtf8(std::string& out, char32_t c);

// The value of a hexadecimal digit (either letter case), or -1 for any other byte.
int HexDigitValue(char c);

// text as a terminal or one field of a tab-separated line may show it, so that a page's bytes
// can neither command the terminal nor break the line: tab, line feed and carriage return as
// \t, \n and \r, the other control bytes (below 0x20 and 0x7F) and every byte of no valid
// UTF-8 sequence as \xhh, the C1 controls U+0080 to U+009F as \u0080 to \u009f, and the
// backslash as \\, so that each escape reads back one way. Valid UTF-8 beyond stays as it is.
std::string VisibleText(std::string_view text);

}  // namespace sitemap
