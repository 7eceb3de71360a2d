// FindNoCase against a plain position-by-position search, over texts built to hold many
// near matches in both letter cases.
#include "sitemap/textutil.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The needle must already be in lower case, since only the bytes of the text are folded. An empty
// needle matches at offset 0, because the inner loop then has nothing to compare.
std::size_t PlainFindNoCase(std::string_view text, std::string_view lowerNeedle)
{
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    // Adding on the left avoids an unsigned subtraction that would wrap when the needle is longer
    // than the text: for "ti" and "title", 0 + 5 <= 2 fails at once and npos is returned.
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
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    const std::string alphabet = "<>/tTiIlLeE \xc3\xa9\r\n";
    for (const std::string needle : {"<title>", "</title", "title", "e", "<", "\xc3\xa9t"}) {
        for (int round = 0; round < 2000; ++round) {
            std::string text(rng() % 40, ' ');
            for (char& c : text)
                c = alphabet[rng() % alphabet.size()];
            if (rng() % 3 == 0)
                text.insert(rng() % (text.size() + 1), rng() % 2 ? "<TiTlE>" : needle);
            ASSERT_EQ(sitemap::FindNoCase(text, needle), PlainFindNoCase(text, needle)) << needle << " in " << text;
        }
    }
    EXPECT_EQ(sitemap::FindNoCase("abc", ""), 0u);
    EXPECT_EQ(sitemap::FindNoCase("ti", "title"), std::string_view::npos);
}

}  // namespace
