// FindNoCase against a plain position-by-position search, over texts built to hold many
// near matches in both letter cases; VisibleText over the bytes a page may hold.
#include "sitemap/textutil.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The needle must be lowercase already, since only the text's letters are folded. The result is
// the offset of the first match or npos; an empty needle matches at 0, even in an empty text.
std::size_t PlainFindNoCase(std::string_view text, std::string_view lowerNeedle)
{
    // Only A to Z are folded, so UTF-8 bytes such as C3 A9 must match exactly.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    // The sum keeps the unsigned arithmetic from wrapping: for "ti" and "title", 0 + 5 <= 2 fails
    // at once, where 2 - 5 would give a huge limit.
    for (std::size_t i = 0; i + lowerNeedle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < lowerNeedle.size() && lower(text[i + k]) == lowerNeedle[k])
            ++k;
        if (k == lowerNeedle.size())
            return i;
    }
    return std::string_view::npos;
}

TEST(FindNoCase, AgreesWithAPlainSearch)
{
    // The fixed seed lets a failing text be met again by running the same build.
    std::mt19937 rng(7);
    const std::string alphabet = "<>/tTiIlLeE \xc3\xa9\r\n";
    for (const std::string needle : {"<title>", "</title", "title", "e", "<", "\xc3\xa9t"}) {
        for (int round = 0; round < 2000; ++round) {
            std::string text(rng() % 40, ' ');
            for (char& c : text)
                c = alphabet[rng() % alphabet.size()];
            // About a third of the texts get a tag or the needle itself planted, since random
            // letters seldom spell a seven-byte needle; size() + 1 lets it land at the very end.
            if (rng() % 3 == 0)
                text.insert(rng() % (text.size() + 1), rng() % 2 ? "<TiTlE>" : needle);
            ASSERT_EQ(sitemap::FindNoCase(text, needle), PlainFindNoCase(text, needle)) << needle << " in " << text;
        }
    }
    EXPECT_EQ(sitemap::FindNoCase("abc", ""), 0u);
    EXPECT_EQ(sitemap::FindNoCase("ti", "title"), std::string_view::npos);
}

struct VisibleCase {
    const char* name;
    std::string text;
    std::string shown;
};

class VisibleText : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleText, ShowsControlBytesAsEscapesThatReadBackOneWay)
{
    const std::string shown = sitemap::VisibleText(GetParam().text);
    EXPECT_EQ(shown, GetParam().shown);
    // Without the cast a signed char such as 0xC3 would be negative and count as below 0x20.
    for (const char c : shown)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << "control byte left in " << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, VisibleText,
    ::testing::Values(
        VisibleCase{"PlainAscii", "https://ex.org/a b.html?q=1&x=~", "https://ex.org/a b.html?q=1&x=~"},
        VisibleCase{"Empty", "", ""},
        VisibleCase{"TerminalTitle", "\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},
        VisibleCase{"ClearScreen", "a\x1b[2J\x1b[Hb", "a\\x1b[2J\\x1b[Hb"},
        VisibleCase{"TabAndLineBreaks", "Disallow:\t/x\r\ny", "Disallow:\\t/x\\r\\ny"},
        VisibleCase{"NulAndDelete", std::string("a\0b\x7f\x01", 5), "a\\x00b\\x7f\\x01"},
        VisibleCase{"BackslashCannotPassForAnEscape", "C:\\x1b\\", "C:\\\\x1b\\\\"},
        VisibleCase{"C1ControlsInUtf8", "\xc2\x80|\xc2\x9b" "31m|\xc2\x9f", "\\u0080|\\u009b31m|\\u009f"},
        VisibleCase{"Utf8Stays", "caf\xc3\xa9 \xc2\xa0 \xe6\x97\xa5 \xef\xbf\xbd \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf",
                    "caf\xc3\xa9 \xc2\xa0 \xe6\x97\xa5 \xef\xbf\xbd \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf"},
        VisibleCase{"LoneC1Byte", "\x9b" "2J", "\\x9b2J"},
        VisibleCase{"Latin1Byte", "caf\xe9.html", "caf\\xe9.html"},
        VisibleCase{"OverlongForms", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
        VisibleCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        VisibleCase{"PastTheLastCodePoint", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        VisibleCase{"CutShortAtTheEnd", "a\xe6\x97", "a\\xe6\\x97"},
        VisibleCase{"CutShortByAControlByte", "\xc2\x1b[m", "\\xc2\\x1b[m"}),
    [](const ::testing::TestParamInfo<VisibleCase>& info) { return std::string(info.param.name); });

}  // namespace
