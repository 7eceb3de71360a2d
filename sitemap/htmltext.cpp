#include "sitemap/htmltext.h"

#include "sitemap/htmlentities.h"
#include "sitemap/textutil.h"
#include "sitemap/urlescape.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace sitemap {

namespace {

bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What browsers make of a numeric reference in 0x80..0x9F: the windows-1252 letter of that
// byte (0 where windows-1252 has none, and the number stands for itself).
constexpr std::array<std::uint16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint32_t NumericReferenceCharacter(std::uint32_t number)
{
    constexpr std::uint32_t kReplacement = 0xFFFD;
    if (number == 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF))
        return kReplacement;
    // "&#150;" is 0x96, entry 22 of the table, and gives U+2013. "&#129;" is 0x81, whose entry is
    // 0, so it stays U+0081.
    if (number >= 0x80 && number <= 0x9F && kWindows1252High[number - 0x80] != 0)
        return kWindows1252High[number - 0x80];
    return number;
}

// Reads a numeric reference whose digits start at `at` (after "&#"); the position after it,
// or npos when no digit follows.
std::size_t ReadNumericReference(std::string_view text, std::size_t at, std::string& out)
{
    const bool hex = at < text.size() && (text[at] == 'x' || text[at] == 'X');
    std::size_t pos = hex ? at + 1 : at;
    const std::size_t digits = pos;
    std::uint32_t number = 0;
    for (; pos < text.size(); ++pos) {
        const int value = hex ? HexDigitValue(text[pos]) : (text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1);
        if (value < 0)
            break;
        // Past the last character the value only needs to stay too large.
        number = number > 0x10FFFF ? number : number * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
    }
    if (pos == digits)
        return std::string_view::npos;
    if (pos < text.size() && text[pos] == ';')
        ++pos;
    AppendUtf8(out, NumericReferenceCharacter(number));
    return pos;
}

// Reads the longest named reference starting at `at` (after "&"); the position after it, or
// npos when no name of HTML starts there.
std::size_t ReadNamedReference(std::string_view text, std::size_t at, std::string& out)
{
    std::size_t run = at;
    while (run < text.size() && run - at < kLongestReferenceName && IsAsciiAlnum(text[run]))
        ++run;
    // The ";" counts towards the longest name, so it is taken only while there is room for it.
    if (run < text.size() && text[run] == ';' && run - at < kLongestReferenceName)
        ++run;
    // Trying the longest piece first and then dropping one character at a time finds legacy names
    // that run into other text: "&notit;" fails as "notit;", "notit" and "noti", then matches
    // "not" and leaves "it;" to be copied.
    for (std::size_t end = run; end > at; --end) {
        if (const auto found = NamedReferenceText(text.substr(at, end - at))) {
            out += *found;
            return end;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t amp = text.find('&', at);
        out.append(text.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at));
        if (amp == std::string_view::npos)
            break;
        const bool numeric = amp + 1 < text.size() && text[amp + 1] == '#';
        const std::size_t next = numeric ? ReadNumericReference(text, amp + 2, out) : ReadNamedReference(text, amp + 1, out);
        // Only the "&" is used up, so a reference right behind it is still found, as in "&&lt;".
        // Decoded text is not read again: "&amp;lt;" gives "&lt;", not "<".
        if (next == std::string_view::npos) {
            out += '&';
            at = amp + 1;
        } else {
            at = next;
        }
    }
    return out;
}

std::string TitleAsHtmlText(std::string_view title)
{
    std::string text;
    AppendTitleAsHtmlText(text, title);
    return text;
}

void AppendTitleAsHtmlText(std::string& out, std::string_view title)
{
    // Without the cast, bytes of multi-byte UTF-8 letters would be negative where char is signed
    // and would pass for control bytes.
    const bool plain = std::none_of(title.begin(), title.end(), [](char c) {
        return c == '&' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (plain) {
        AppendHtmlEscaped(out, title, true);
        return;
    }
    // Control bytes are replaced after decoding because a reference can produce one: "&#10;"
    // becomes a line feed and then a blank. Escaping comes last, so that "&lt;b&gt;", decoded to
    // "<b>", cannot enter the map as a tag.
    std::string text = DecodeCharacterReferences(title);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    AppendHtmlEscaped(out, text, true);
}

}  // namespace sitemap
