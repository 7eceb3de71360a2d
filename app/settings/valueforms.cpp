/*
 * Turns booleans, integers and doubles into settings text and back. Integers and decimal numbers
 * must be used up to the last character, so trailing text makes them unreadable. The boolean
 * reader falls back on the integer reader, and doubles go through the 80-bit conversions unless
 * their text shows that it is decimal.
 */
#include "app/settings/valueforms.h"

#include "app/settings/extended80.h"
#include "app/settings/inidata.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace settings {
namespace {

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

std::string FormatBoolean(bool value)
{
    return value ? "TRUE" : "FALSE";
}

std::optional<bool> ParseBoolean(std::string_view text)
{
    for (const auto word : {"TRUE", "YES", "Y"})
        if (SameName(text, word))
            return true;
    for (const auto word : {"FALSE", "NO", "N"})
        if (SameName(text, word))
            return false;
    const auto number = ParseInteger(text);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

std::string FormatInteger(int value)
{
    return std::to_string(value);
}

std::optional<int> ParseInteger(std::string_view text)
{
    if (text.empty())
        return 0;
    // from_chars takes a minus but no plus, so "+5" is cut to "5"; "+-5" and a lone "+" keep the
    // plus and fail below.
    if (text.front() == '+' && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::string FormatFloat(double value)
{
    return ExtendedToHex(DoubleToExtended(value));
}

std::optional<double> ParseFloat(std::string_view text)
{
    // Text of hex digits alone is never tried as a decimal, so "12" and "1e5" both go to
    // HexToExtended, while "1.5" goes to strtod.
    if (std::all_of(text.begin(), text.end(), IsHexDigit)) {
        const auto bytes = HexToExtended(text);
        if (!bytes)
            return std::nullopt;
        return ExtendedToDouble(*bytes);
    }
    const std::string decimal(text);
    char* end = nullptr;
    const double value = std::strtod(decimal.c_str(), &end);
    // The finite check turns away "inf", "nan" and overflows such as "1e999", which strtod
    // accepts.
    if (end == decimal.c_str() || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace settings
