/*
 * Checks time stamps as they pass between Unix seconds, 100-nanosecond ticks, day numbers with a
 * fraction for the time of day, and packed DOS form, and checks how such day numbers are held
 * against search bounds. Conversions and bounds are tables of named cases run through one
 * parameterized body each, while single tests cover midnight bounds, tick arithmetic and DOS
 * packing. Local results depend on the process-wide time zone, so a test that needs one sets it
 * before converting.
 */
#include "tests/findfile/filetests_support.h"
#include "findfile/filetime.h"

#include <gtest/gtest.h>

#include <optional>

namespace findfile {
namespace {

using testing_support::kCentralEurope;
using testing_support::kUsEastern;
using testing_support::ScopedTimeZone;

constexpr std::int64_t kTicksPerSecond = 10'000'000;
// The 134,774 days from 1601-01-01 to 1970-01-01, times 86,400 seconds.
constexpr std::int64_t kUnixEpochInFileTimeSeconds = 11'644'473'600;

// Seconds may be negative: -11,644,473,600 gives tick 0, the earliest stamp used here. The extra
// ticks go in after scaling, so they can express parts of a second.
constexpr TFileTime FromUnix(std::int64_t seconds, std::int64_t extraTicks = 0)
{
    return (seconds + kUnixEpochInFileTimeSeconds) * kTicksPerSecond + extraTicks;
}

// A time of day is a fraction of a day, so 12 hours become 0.5 and can be added to a day number
// from zero upwards.
constexpr double Hours(double h) { return h / 24.0; }

struct ConversionCase {
    const char* name;
    const char* zone;
    TFileTime stamp;
    TDateTime expected;
};

// GoogleTest finds this through the argument's namespace and prints the case name on failure
// instead of the raw bytes of the struct.
void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

class FileTimeConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(FileTimeConversion, GivesLocalDateTime)
{
    const auto& c = GetParam();
    // Must come before the conversion below, since the expected value holds only in this zone.
    ScopedTimeZone zone(c.zone);
    // The tolerance of a few units in the last place is microseconds at these day numbers, so the
    // 0.4567 ms beyond the whole 123 ms in MillisecondsKept would show if it were not cut off.
    EXPECT_DOUBLE_EQ(FileTimeToLocalDateTime(c.stamp), c.expected);
}

// 2024-01-15 is day 45306, 2024-07-15 day 45488; 12:00 UTC on each.
INSTANTIATE_TEST_SUITE_P(
    Stamps, FileTimeConversion,
    testing::Values(
        ConversionCase{"Utc", "UTC0", FromUnix(1705320000), 45306 + Hours(12)},
        ConversionCase{"WinterInCentralEurope", kCentralEurope, FromUnix(1705320000), 45306 + Hours(13)},
        // The stamp's own daylight saving counts, whatever the date of the search.
        ConversionCase{"SummerInCentralEurope", kCentralEurope, FromUnix(1721044800), 45488 + Hours(14)},
        ConversionCase{"WestOfUtcFallsOnDayBefore", kUsEastern, FromUnix(1705320000 - 14 * 3600),
                       45305 + Hours(17)},
        ConversionCase{"MillisecondsKept", "UTC0", FromUnix(1705320000, 1'234'567),
                       45306 + Hours(12) + 123.0 / 86'400'000.0},
        ConversionCase{"DayZeroMidnight", "UTC0", FromUnix(-25569LL * 86400), 0.0},
        // Before 1899-12-30 the day is negative and the time of day is subtracted.
        ConversionCase{"BeforeDayZero", "UTC0", FromUnix(-25570LL * 86400 + 6 * 3600), -1.25},
        ConversionCase{"FirstFileTime", "UTC0", 0, -109205.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct RangeCase {
    const char* name;
    TDateTime value;
    // Both bounds are inclusive and 0 means no bound. A whole number covers its entire day, a bare
    // fraction is a time of day on whatever date, and a number with both parts is one moment.
    TDateTime before;
    TDateTime after;
    bool expected;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

class TimeRange : public testing::TestWithParam<RangeCase> {};

TEST_P(TimeRange, Decides)
{
    const auto& c = GetParam();
    EXPECT_EQ(IsInTimeRange(c.value, c.before, c.after), c.expected);
}

constexpr TDateTime kDay = 45306;
constexpr TDateTime kNoon = kDay + 0.5;

// Both bounds must hold, so before 06:00 with after 18:00 matches no time: 23:00 fails the first
// and 01:00 the second. With negative days, -1.25 is 06:00 and -1.5 is noon of the same day, so
// the numerically larger value is the earlier one and a plain comparison would give the wrong
// answer.
INSTANTIATE_TEST_SUITE_P(
    Bounds, TimeRange,
    testing::Values(
        RangeCase{"NoBounds", kNoon, 0, 0, true},
        RangeCase{"DateBeforeIncludesItsDay", kDay + 0.99, kDay, 0, true},
        RangeCase{"DateBeforeExcludesNextDay", kDay + 1.01, kDay, 0, false},
        RangeCase{"DateAfterIncludesItsDay", kDay + 0.01, 0, kDay, true},
        RangeCase{"DateAfterExcludesDayBefore", kDay - 0.01, 0, kDay, false},
        RangeCase{"TimeOfDayBeforeOnAnyDate", kDay - 300 + Hours(5), Hours(6), 0, true},
        RangeCase{"TimeOfDayBeforeFails", kDay + Hours(7), Hours(6), 0, false},
        RangeCase{"TimeOfDayAfter", kDay + 900 + Hours(19), 0, Hours(18), true},
        RangeCase{"TimeOfDayAfterFails", kDay + Hours(17), 0, Hours(18), false},
        RangeCase{"AcrossMidnightPassesNothingLate", kDay + Hours(23), Hours(6), Hours(18), false},
        RangeCase{"AcrossMidnightPassesNothingEarly", kDay + Hours(1), Hours(6), Hours(18), false},
        RangeCase{"MomentBeforeInclusive", kNoon, kNoon, 0, true},
        RangeCase{"MomentBeforeFails", kNoon + 1e-6, kNoon, 0, false},
        RangeCase{"MomentAfterInclusive", kNoon, 0, kNoon, true},
        RangeCase{"MomentAfterFails", kNoon - 1e-6, 0, kNoon, false},
        RangeCase{"MomentWithin", kNoon, kNoon + 1, kNoon - 1, true},
        // Before day zero the stored fraction runs backwards; the time of day still counts forward.
        RangeCase{"OldStampTimeOfDayBefore", -1.25, Hours(12), 0, true},
        RangeCase{"OldStampTimeOfDayAfter", -1.25, 0, Hours(12), false},
        RangeCase{"OldStampMomentBeforeLaterSameDay", -1.25, -1.5, 0, true},
        RangeCase{"OldStampMomentAfterLaterSameDay", -1.25, 0, -1.5, false},
        RangeCase{"OldStampDateBounds", -1.25, -1, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A bound at midnight as a moment, not as its whole day: file times come to the millisecond.
TEST(MidnightMoment, BoundsTheMomentNotTheDay)
{
    constexpr TDateTime kMs = 1.0 / 86'400'000;
    struct Case {
        const char* name;
        TDateTime day;
    } const cases[] = {{"Today", kDay}, {"BeforeDayZero", -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passed on directly, the whole number would be taken as a date and let the entire day
        // through; the result must instead separate instants one millisecond apart.
        const TDateTime before = MomentBound(c.day, TBoundSide::Before);
        const TDateTime after = MomentBound(c.day, TBoundSide::After);
        // The same instants on either encoding: midnight itself, a millisecond after, one before.
        const TDateTime atMidnight = c.day;
        const TDateTime msAfter = c.day < 0 ? c.day - kMs : c.day + kMs;
        // From day -3 the previous millisecond lies in day -4 at almost a full day, so it is about
        // -4.99999999, not -3 plus a millisecond.
        const TDateTime msBefore = c.day > 0 ? c.day - kMs : (c.day - 1) - (1 - kMs);
        EXPECT_TRUE(IsInTimeRange(atMidnight, before, 0));
        EXPECT_FALSE(IsInTimeRange(msAfter, before, 0));
        EXPECT_TRUE(IsInTimeRange(msBefore, before, 0));
        EXPECT_TRUE(IsInTimeRange(atMidnight, 0, after));
        EXPECT_TRUE(IsInTimeRange(msAfter, 0, after));
        EXPECT_FALSE(IsInTimeRange(msBefore, 0, after));
    }
    EXPECT_EQ(MomentBound(kNoon, TBoundSide::Before), kNoon) << "other moments stay as they are";
}

TEST(FileTime, CountsHundredNanosecondsSince1601)
{
    EXPECT_EQ(UnixTimeToFileTime(0, 0), 116444736000000000LL);
    // 250 ns are two and a half ticks; the half is dropped, leaving 2 after the second's
    // 10,000,000.
    EXPECT_EQ(UnixTimeToFileTime(1, 250), 116444736010000002LL);
    // Back to whole seconds, rounded down also before 1970.
    EXPECT_EQ(FileTimeToUnixSeconds(UnixTimeToFileTime(1600000000, 999'999'900)), 1600000000);
    // The nanoseconds count forward from the second, so this is -1.5 s, which rounds down to -2;
    // cutting towards zero would give -1.
    EXPECT_EQ(FileTimeToUnixSeconds(UnixTimeToFileTime(-2, 500'000'000)), -2);
    EXPECT_EQ(FileTimeToUnixSeconds(UnixTimeToFileTime(0, 0) - 1), -1);
    EXPECT_EQ(FileTimeToUnixSeconds(0), -11644473600LL);
}

class LocalTimeZone : public testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = ::getenv("TZ");
        // Copied into a string because the setenv that follows may invalidate the pointer from
        // getenv. An empty optional keeps an unset variable apart from one set to empty text.
        saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
    }
    // Restores the variable or removes it again, then calls tzset so that later tests do not go on
    // with the zone set here.
    void TearDown() override
    {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(LocalTimeZone, PacksLocalTimeOfTheStampWithTwoSecondSteps)
{
    // 2021-07-01 10:00:05 UTC is 12:00:05 in summer time.
    const std::int32_t summer = PackLocalDosTime(1625133605);
    // The high word holds years since 1980, month and day: 2021 gives 41. The unsigned cast keeps
    // the shift from spreading the sign bit, which years from 2044 set.
    EXPECT_EQ(static_cast<std::uint32_t>(summer) >> 16, (41u << 9) | (7u << 5) | 1u);
    // Seconds are stored halved, so 5 becomes 2 and would read back as 4.
    EXPECT_EQ(summer & 0xFFFF, (12 << 11) | (0 << 5) | 2);
    // 2021-01-15 10:00:00 UTC is 11:00:00 in winter time: the stamp's own offset counts.
    EXPECT_EQ(PackLocalDosTime(1610704800) & 0xFFFF, 11 << 11);
    // Before 1980 the packed form has no place; the first packable stamp stands in.
    EXPECT_EQ(PackLocalDosTime(0), (1 << 5 | 1) << 16);
}

}  // namespace
}  // namespace findfile
