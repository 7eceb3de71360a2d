/*
 * Scans, compares and rewrites byte strings with no locale and no shared state: each function
 * works from its arguments alone. Case folding goes through one ASCII-only helper, so bytes of
 * UTF-8 sequences pass through it unchanged. Utf8SequenceAt decides what counts as valid UTF-8,
 * and VisibleText asks it about each byte from 0x80 up before copying or escaping.
 */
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
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and the ends of
    // UTF-8 text would be trimmed as blanks.
    return static_cast<unsigned char>(c) <= 0x20;
}

constexpr char kLowerHex[] = "0123456789abcdef";

void AppendHexEscape(std::string& out, std::string_view prefix, unsigned char value)
{
    out += prefix;
    out += kLowerHex[value >> 4];
    out += kLowerHex[value & 15];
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
    // The last start at which the whole needle still fits, so at[k] below stays inside text. The
    // size check above keeps the subtraction from wrapping: 10 bytes and a needle of 4 give begin
    // + 6.
    const char* const last = begin + (text.size() - lowerNeedle.size());
    for (const char* at = begin; at <= last; ++at) {
        // Pages are long and tags rare: jump to the next possible first byte.
        const auto span = static_cast<std::size_t>(last - at) + 1;
        const char* lowerHit = static_cast<const char*>(std::memchr(at, first, span));
        if (firstUpper != first) {
            // Searches only the bytes before the lower-case hit, so a hit here is the earlier of
            // the two and may replace it.
            const char* upperHit = static_cast<const char*>(
                std::memchr(at, firstUpper, lowerHit ? static_cast<std::size_t>(lowerHit - at) : span));
            if (upperHit)
                lowerHit = upperHit;
        }
        if (!lowerHit)
            break;
        // A failed match resumes one byte after this candidate, so overlapping starts are still
        // tried: "aab" in "aaab" fails at 0 and is found at 1.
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
    // Only text is folded; a capital in lowerText would match nothing.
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

std::string VisibleText(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += text[at++];
            continue;
        }
        if (byte < 0x80) {
            switch (byte) {
            case '\\':
                shown += "\\\\";
                break;
            case '\t':
                shown += "\\t";
                break;
            case '\n':
                shown += "\\n";
                break;
            case '\r':
                shown += "\\r";
                break;
            default:
                AppendHexEscape(shown, "\\x", byte);
            }
            ++at;
            continue;
        }
        std::size_t broken;
        const std::size_t length = Utf8SequenceAt(text, at, broken);
        if (length == 0) {
            // Escapes a single byte and looks again at the next, whatever broken says: E2 82 41
            // becomes \xe2\x82A.
            AppendHexEscape(shown, "\\x", byte);
            ++at;
        } else if (byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
            AppendHexEscape(shown, "\\u00", static_cast<unsigned char>(text[at + 1]));
            at += 2;
        } else {
            shown.append(text, at, length);
            at += length;
        }
    }
    return shown;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, splits into 2, 02 and 2C and gives E2 82 AC.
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

// The caller keeps at below text.size(), since the lead byte is read unchecked.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, std::size_t& broken)
{
    broken = 1;
    const auto b0 = static_cast<unsigned char>(text[at]);
    if (b0 < 0x80)
        return 1;
    std::size_t length;
    // Narrowed for four leads: after E0 or F0 a lower second byte would be an overlong form, after
    // ED a higher one a surrogate, after F4 a higher one a value past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    // C0 and C1 could only begin overlong forms, and 80 to BF are continuation bytes; they all
    // fall through to 0 with broken at 1.
    if (b0 >= 0xC2 && b0 <= 0xDF)
        length = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            low = 0xA0;
        else if (b0 == 0xED)
            high = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            low = 0x90;
        else if (b0 == 0xF4)
            high = 0x8F;
    } else
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size())
            return 0;
        const auto b = static_cast<unsigned char>(text[at + i]);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF))
            return 0;
        // Counts the bytes accepted so far, so E2 82 41 returns 0 with broken at 2.
        broken = i + 1;
    }
    return length;
}

}  // namespace sitemap
