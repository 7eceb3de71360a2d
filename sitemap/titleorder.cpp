#include "sitemap/titleorder.h"

#include <locale.h>
#include <wctype.h>

namespace sitemap {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The locale whose tables fold the letters: made once and kept for the process's life, never
// made the process's own. Null when the system lacks it.
locale_t FoldingLocale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return locale;
}

char32_t Folded(char32_t c)
{
    // Most titles are ASCII: their letters need no table.
    if (c < 0x80)
        return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
    if (const locale_t locale = FoldingLocale())
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

// The code point starting at text[at]; at moves past it (one byte for a byte that starts no
// well-formed sequence: overlong forms, surrogates and values past U+10FFFF included).
char32_t NextCodePoint(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4                               ? 4
                                                                                            : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += length;
    return c;
}

}  // namespace

std::u32string TitleOrderKey(std::string_view text)
{
    std::u32string key;
    key.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
        key += Folded(NextCodePoint(text, at));
    return key;
}

bool TitleBefore(std::string_view a, std::string_view b)
{
    return TitleOrderKey(a) < TitleOrderKey(b);
}

}  // namespace sitemap
