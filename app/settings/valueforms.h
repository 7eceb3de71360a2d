// How each kind of kept value is written into "brindle.ini" and read back. A reader gives
// nothing for a text it cannot read, so that its control keeps the value it has.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace settings {

// "TRUE" or "FALSE".
std::string FormatBoolean(bool value);
// TRUE/YES/Y and FALSE/NO/N in any case; otherwise a decimal integer, nonzero being true;
// an empty text is false.
std::optional<bool> ParseBoolean(std::string_view text);

std::string FormatInteger(int value);
// Decimal with an optional sign; an empty text is 0.
std::optional<int> ParseInteger(std::string_view text);

// 20 hex digits of the 80-bit extended form.
std::string FormatFloat(double value);
// 20 hex digits of the extended form; a text with any character that is not a hex digit is read
// as a finite decimal number in the user's number format (the C library's current locale).
// Anything else, such as too few digits, gives nothing.
std::optional<double> ParseFloat(std::string_view text);

}  // namespace settings
