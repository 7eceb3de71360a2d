#include "sitemap/titleorder.h"

#include "sitemap/textutil.h"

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
    std::size_t broken;
    const std::size_t length = Utf8SequenceAt(text, at, broken);
    if (length == 0) {
        ++at;
        return kReplacement;
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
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
