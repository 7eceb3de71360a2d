#include "sitemap/textutil.h"

#include <cstring>

namespace sitemap {

namespace {

constexpr char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

constexpr bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::size_t FindNoCase(std::string_view text, std::string_view lowerNeedle)
{
    if (lowerNeedle.empty())
        return 0;
    if (text.size() < lowerNeedle.size())
        return std::string_view::npos;
    const char first = lowerNeedle[0];
    const char firstUpper = first >= 'a' && first <= 'z' ? static_cast<char>(first - ('a' - 'A')) : first;
    const char* const begin = text.data();
    const char* const last = begin + (text.size() - lowerNeedle.size());
    for (const char* at = begin; at <= last; ++at) {
        // Pages are long and tags rare: jump to the next possible first byte.
        const auto span = static_cast<std::size_t>(last - at) + 1;
        const char* lowerHit = static_cast<const char*>(std::memchr(at, first, span));
        if (firstUpper != first) {
            const char* upperHit = static_cast<const char*>(
                std::memchr(at, firstUpper, lowerHit ? static_cast<std::size_t>(lowerHit - at) : span));
            if (upperHit)
                lowerHit = upperHit;
        }
        if (!lowerHit)
            break;
        at = lowerHit;
        std::size_t k = 1;
        while (k < lowerNeedle.size() && Lower(at[k]) == lowerNeedle[k])
            ++k;
        if (k == lowerNeedle.size())
            return static_cast<std::size_t>(at - begin);
    }
    return std::string_view::npos;
}

bool EqualsNoCase(std::string_view text, std::string_view lowerText)
{
    if (text.size() != lowerText.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != lowerText[i])
            return false;
    return true;
}

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = Lower(c);
    return out;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace sitemap
