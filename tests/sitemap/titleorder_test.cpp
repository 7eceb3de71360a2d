// The tree map's order of titles: case-blind by code point, stable for equal keys.
#include "sitemap/titleorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sitemap {
namespace {

enum class Order { Before, Tie, After };

struct OrderCase {
    const char* name;
    std::string a;
    std::string b;
    Order order;  // of a against b
};

void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class TitleOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(TitleOrder, ComparesCaseBlindByCodePoint)
{
    const OrderCase& c = GetParam();
    // Both directions are asked, because Tie is the case where neither title comes before the
    // other; one call alone can't tell Tie from After.
    EXPECT_EQ(TitleBefore(c.a, c.b), c.order == Order::Before);
    EXPECT_EQ(TitleBefore(c.b, c.a), c.order == Order::After);
}

// U+FFFC against U+1F600 tells code point order from UTF-16 order, where the surrogate D83D would
// come first. "10 steps" goes before "9 steps" since 1 is below 9. Literals are split before
// letters like d and c, which a hex escape would take in.
INSTANTIATE_TEST_SUITE_P(
    Pairs, TitleOrder,
    testing::Values(OrderCase{"LowerBeforeCapital", "apple", "Banana", Order::Before},
                    OrderCase{"CapitalBeforeLower", "Banana", "cherry", Order::Before},
                    OrderCase{"CaseAloneTies", "Zebra", "zEBRA", Order::Tie},
                    OrderCase{"AccentedCapitalFolds", "\xC3\x89" "dition", "\xC3\xA9" "dition", Order::Tie},
                    OrderCase{"GreekFolds", "\xCE\xA9mega", "\xCF\x89MEGA", Order::Tie},
                    OrderCase{"DigitsBeforeLetters", "2024 notes", "about", Order::Before},
                    OrderCase{"DigitByDigit", "10 steps", "9 steps", Order::Before},
                    OrderCase{"ShorterPrefixFirst", "Intro", "introduction", Order::Before},
                    OrderCase{"BlankBeforeLetters", "Go home", "Gold", Order::Before},
                    OrderCase{"BeyondAsciiAfterAscii", "zoo", "\xC3\x89" "cole", Order::Before},
                    OrderCase{"FourByteCharacterLast", "\xEF\xBF\xBC", "\xF0\x9F\x98\x80", Order::Before},
                    OrderCase{"BrokenBytesTieAsReplacement", "a\xFF", "A\xEF\xBF\xBD", Order::Tie},
                    OrderCase{"CutSequenceIsNoCharacter", "x\xC3", "X\xEF\xBF\xBD", Order::Tie},
                    OrderCase{"EmptyFirst", "", "a", Order::Before}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TitleOrderKey, FoldsEachCharacterAndReplacesBrokenBytes)
{
    EXPECT_EQ(TitleOrderKey("\xC3\x89" "dition"), U"\u00E9dition");
    // The capital sharp s U+1E9E folds to the one character U+00DF and not to "ss", so it stays
    // apart from the SS of STRASSE.
    EXPECT_EQ(TitleOrderKey("STRASSE \xE1\xBA\x9E"), U"strasse \u00DF");
    // Overlong forms and surrogates are no characters: each byte stands for U+FFFD.
    EXPECT_EQ(TitleOrderKey("\xC0\xAF"), U"\uFFFD\uFFFD");
    EXPECT_EQ(TitleOrderKey("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
    // F4 90 80 80 would decode to 0x110000, one past the last code point 0x10FFFF, so its four
    // bytes count as broken.
    EXPECT_EQ(TitleOrderKey("\xF4\x90\x80\x80"), U"\uFFFD\uFFFD\uFFFD\uFFFD");
}

TEST(TitleOrderSort, KeepsTheOrderOfEqualKeys)
{
    std::vector<std::string> titles = {"beta", "Alpha", "BETA", "alpha", "Beta", "1st"};
    // TitleBefore is false both ways for Alpha and alpha, so only a stable sort keeps the order
    // they came in; std::sort might swap them.
    std::stable_sort(titles.begin(), titles.end(), TitleBefore);
    EXPECT_EQ(titles, (std::vector<std::string>{"1st", "Alpha", "alpha", "beta", "BETA", "Beta"}));
}

}  // namespace
}  // namespace sitemap
