/*
 * Checks the text forms of floats, booleans and integers against fixed examples and, for floats,
 * against the processor's own arithmetic. A double goes through a ten-byte extended value to
 * twenty hex digits and back; the tests cover the whole path with FormatFloat and ParseFloat, and
 * its steps with DoubleToExtended, ExtendedToDouble and the hex functions. The parsers give an
 * empty optional for text they refuse, which the tables keep apart from zero and false.
 */
#include "app/settings/extended80.h"
#include "app/settings/valueforms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <limits>

namespace settings {
namespace {

struct ExtendedCase {
    const char* name;
    double value;
    // The lowest byte comes first, and the last two bytes hold the sign and the exponent plus
    // 16383. Two ends in 0040, which is 0x4000 or 16384, so its exponent is 1, and its
    // significand, with just the top bit set, stands for 1.0: 1.0 * 2^1 = 2.
    const char* hex;
};

class ExtendedExamples : public ::testing::TestWithParam<ExtendedCase> {};

TEST_P(ExtendedExamples, WriteAndReadBackByteForByte)
{
    const auto& c = GetParam();
    EXPECT_EQ(FormatFloat(c.value), c.hex);
    const auto read = ParseFloat(c.hex);
    ASSERT_TRUE(read.has_value());
    // -0.0 == 0.0 holds, so the comparison of values would miss a lost sign.
    EXPECT_EQ(std::signbit(*read), std::signbit(c.value));
    EXPECT_EQ(*read, c.value);
    EXPECT_EQ(FormatFloat(*read), c.hex);
}

// SmallestSubnormal, 2^-1074, is an ordinary number in this format: its last two bytes give 0x3BCD
// or 15309, and 15309 - 16383 = -1074.
INSTANTIATE_TEST_SUITE_P(
    Values, ExtendedExamples,
    ::testing::Values(ExtendedCase{"FirstJanuary2008", 39448.0, "000000000000189A0E40"},
                      ExtendedCase{"Two", 2.0, "00000000000000800040"},
                      ExtendedCase{"MinusFive", -5.0, "00000000000000A001C0"},
                      ExtendedCase{"Zero", 0.0, "00000000000000000000"},
                      ExtendedCase{"MinusZero", -0.0, "00000000000000000080"},
                      ExtendedCase{"Half", 0.5, "0000000000000080FE3F"},
                      ExtendedCase{"One", 1.0, "0000000000000080FF3F"},
                      ExtendedCase{"Noon1January2008", 39448.5, "000000000080189A0E40"},
                      ExtendedCase{"LargestDouble", std::numeric_limits<double>::max(), "00F8FFFFFFFFFFFFFE43"},
                      ExtendedCase{"SmallestSubnormal", std::numeric_limits<double>::denorm_min(),
                                   "0000000000000080CD3B"},
                      ExtendedCase{"Infinity", HUGE_VAL, "0000000000000080FF7F"}),
    [](const auto& info) { return std::string(info.param.name); });

// The extended significand has 64 bits and a double's has 53, so nothing is lost either way and
// the comparison needs no tolerance.
TEST(Extended, EveryDoubleSurvivesTheRoundTrip)
{
    // A third of a day and other fractions exercise every bit of the significand.
    for (const double v : {1.0 / 3.0, -12.75, 13.0, 0.1, 1e-300, 2.2250738585072014e-308, 4.9e-310, 1e308})
        EXPECT_EQ(ExtendedToDouble(DoubleToExtended(v)), v) << v;
}

TEST(Extended, MatchesTheMachinesOwnExtendedFormatWhereItHasOne)
{
    if (std::numeric_limits<long double>::digits != 64 || sizeof(long double) < 10)
        GTEST_SKIP() << "long double is not the x87 extended format here";
    std::mt19937_64 random(2008);
    for (int i = 0; i < 20000; ++i) {
        // Random bits, unlike random numbers from a range, can give subnormals, infinities and
        // exponents of very different sizes. NaNs are left out because they never equal
        // themselves.
        const double v = std::bit_cast<double>(random());
        if (std::isnan(v))
            continue;
        const long double native = v;
        TExtendedBytes bytes{};
        // A long double can take 12 or 16 bytes with padding, so just the leading bytes.size() are
        // copied.
        std::memcpy(bytes.data(), &native, bytes.size());
        ASSERT_EQ(DoubleToExtended(v), bytes) << v;
        ASSERT_EQ(ExtendedToDouble(bytes), v) << v;
    }
    // Extended values with more precision than a double round as the machine rounds them.
    for (int i = 0; i < 20000; ++i) {
        // The format stores the leading 1 of the significand, so the top bit has to be set for an
        // ordinary number.
        const auto significand = random() | (std::uint64_t{1} << 63);
        // The exponent field runs from 15361 to 17406, which is 2^-1022 to 2^1023, the range of
        // normal doubles; odd rounds set the sign bit.
        const auto exponent = static_cast<std::uint16_t>(16383 - 1022 + random() % 2046) | (i % 2 ? 0x8000 : 0);
        TExtendedBytes bytes{};
        std::memcpy(bytes.data(), &significand, 8);
        std::memcpy(bytes.data() + 8, &exponent, 2);
        long double native = 0;
        std::memcpy(&native, bytes.data(), bytes.size());
        ASSERT_EQ(ExtendedToDouble(bytes), static_cast<double>(native)) << ExtendedToHex(bytes);
    }
}

TEST(Extended, NaNStaysNaN)
{
    EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::nan("")))));
    EXPECT_TRUE(std::isnan(ExtendedToDouble(*HexToExtended("0000000000000040FF7F"))));
}

TEST(Extended, ValuesBeyondTheDoubleRangeSaturateAndTheSignificandRounds)
{
    EXPECT_EQ(ExtendedToDouble(*HexToExtended("0000000000000080FE7F")), HUGE_VAL);       // 2^16383
    EXPECT_EQ(ExtendedToDouble(*HexToExtended("00000000000000800180")), -0.0);           // -2^-16382
    EXPECT_EQ(ExtendedToDouble(*HexToExtended("FFFFFFFFFFFFFFFFFF3F")), 2.0);            // 2 - 2^-63 rounds up
    // A double drops the low 11 bits of the significand; 0x400 is half of the 0x800 that makes one
    // step, and the even neighbour is 1.0.
    EXPECT_EQ(ExtendedToDouble(*HexToExtended("0004000000000080FF3F")), 1.0);            // tie to even
    EXPECT_EQ(ExtendedToDouble(*HexToExtended("ffffffffffffffffff3f")), 2.0);            // lower case reads
}

struct FloatTextCase {
    const char* name;
    const char* text;
    std::optional<double> value;
};

class FloatTexts : public ::testing::TestWithParam<FloatTextCase> {};

TEST_P(FloatTexts, ReadOrRefused)
{
    EXPECT_EQ(ParseFloat(GetParam().text), GetParam().value);
}

// Text of digits alone is not tried as a decimal: 25 and the strings of 19 and 22 digits are
// refused, while 2.5 and -5 hold a character no hex form has. Infinity can be read from hex digits
// but not from the word.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatTexts,
    ::testing::Values(FloatTextCase{"TimeZoneTwo", "00000000000000800040", 2.0},
                      FloatTextCase{"DecimalWithPoint", "2.5", 2.5},
                      FloatTextCase{"DecimalWithSign", "-5", -5.0},
                      FloatTextCase{"TooFewHexDigits", "0000000000000080004", std::nullopt},
                      FloatTextCase{"TooManyHexDigits", "0000000000000080004000", std::nullopt},
                      FloatTextCase{"HexLooksDecimal", "25", std::nullopt},
                      FloatTextCase{"Empty", "", std::nullopt},
                      FloatTextCase{"NotANumber", "two hours", std::nullopt},
                      FloatTextCase{"TrailingText", "2.5h", std::nullopt},
                      FloatTextCase{"Infinite", "inf", std::nullopt},
                      FloatTextCase{"NaNText", "nan", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct BooleanCase {
    const char* name;
    const char* text;
    std::optional<bool> value;
};

class BooleanTexts : public ::testing::TestWithParam<BooleanCase> {};

TEST_P(BooleanTexts, ReadOrRefused)
{
    EXPECT_EQ(ParseBoolean(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BooleanTexts,
    ::testing::Values(BooleanCase{"True", "TRUE", true}, BooleanCase{"YesLower", "yes", true},
                      BooleanCase{"YMixed", "y", true}, BooleanCase{"FalseMixed", "False", false},
                      BooleanCase{"No", "NO", false}, BooleanCase{"N", "n", false},
                      BooleanCase{"NonzeroNumber", "-3", true}, BooleanCase{"ZeroNumber", "0", false},
                      BooleanCase{"Empty", "", false}, BooleanCase{"Word", "maybe", std::nullopt},
                      BooleanCase{"Yess", "yess", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IntegerForm, WritesDecimalAndReadsOnlyWholeNumbers)
{
    EXPECT_EQ(FormatInteger(-1), "-1");
    EXPECT_EQ(FormatBoolean(true), "TRUE");
    EXPECT_EQ(FormatBoolean(false), "FALSE");
    EXPECT_EQ(ParseInteger("-1"), -1);
    EXPECT_EQ(ParseInteger("+2"), 2);
    EXPECT_EQ(ParseInteger(""), 0);
    EXPECT_EQ(ParseInteger("+-2"), std::nullopt);
    EXPECT_EQ(ParseInteger("2x"), std::nullopt);
    EXPECT_EQ(ParseInteger("-"), std::nullopt);
    // The number is beyond 32 bits and is refused, not wrapped or cut to the largest value.
    EXPECT_EQ(ParseInteger("99999999999"), std::nullopt);
}

}  // namespace
}  // namespace settings
