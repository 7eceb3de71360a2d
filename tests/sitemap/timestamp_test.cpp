/*
 * Checks the writing of a UTC moment as a date, time and zone designator on the clock of a zone
 * given in whole hours. A table of calendar edges holds stamps written by hand, and each row goes
 * through the returning call, the appending call and the four-digit-year test. A sweep of days
 * across the years 0 to 9999 then compares the appending call with gmtime_r, which is given the
 * moment already shifted by the zone. Moments outside the four-digit years are left to the table,
 * where the stamp is clamped.
 */
#include "sitemap/timestamp.h"

#include "sitemap/run.h"
#include "tests/sitemap/sitemaptestsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <limits>

namespace sitemap {
namespace {

using testing::UtcSeconds;

// This is exactly -719528 days of 86400 seconds, so kYear0 / 86400 divides without a remainder.
constexpr std::int64_t kYear0 = -62167219200;  // 0000-01-01T00:00:00 UTC

// The fields as the C library reads the shifted moment.
std::string LibraryStamp(std::int64_t utc, int zone, const std::string& designator)
{
    const auto shifted = static_cast<std::time_t>(utc + std::int64_t{zone} * 3600);
    std::tm fields{};
    ::gmtime_r(&shifted, &fields);
    char text[48];
    // tm_year counts from 1900 and tm_mon from 0; %04d pads year 0 to 0000.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", fields.tm_year + 1900, fields.tm_mon + 1,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text + designator;
}

struct StampCase {
    const char* name;
    std::int64_t utc;
    int zone;
    const char* stamp;
    bool fourDigitYear = true;  // the moment on the zone's clock falls in the years 0000 to 9999
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StampCase; failures then show the name and not the object's bytes.
void PrintTo(const StampCase& c, std::ostream* os)
{
    *os << c.name;
}

class CalendarEdges : public ::testing::TestWithParam<StampCase> {};

TEST_P(CalendarEdges, ReadAsTheZonesClock)
{
    const auto& c = GetParam();
    const std::string designator = ZoneDesignator(c.zone);
    EXPECT_EQ(TimeStamp(c.utc, c.zone, designator), c.stamp);
    std::string appended = "<lastmod>";
    AppendTimeStamp(appended, c.utc, c.zone, designator);
    EXPECT_EQ(appended, std::string("<lastmod>") + c.stamp);
    EXPECT_EQ(HasFourDigitYear(c.utc, c.zone), c.fourDigitYear);
}

// Day 59 counted from 0000-01-01 is February 29, as 31 + 28 days come before it. In
// YearZeroInAZoneBehind one hour into year 0 less two hours falls in the year before, so the stamp
// stays at 00:00:00. Latest and Earliest lie where adding the zone's seconds would overflow 64
// bits.
INSTANTIATE_TEST_SUITE_P(
    Moments, CalendarEdges,
    ::testing::Values(
        StampCase{"Epoch", 0, 0, "1970-01-01T00:00:00+00:00"},
        StampCase{"Plus3", UtcSeconds(2008, 6, 24, 14, 5, 9), 3, "2008-06-24T17:05:09+03:00"},
        StampCase{"Zero", UtcSeconds(2008, 6, 24, 14, 5, 9), 0, "2008-06-24T14:05:09+00:00"},
        StampCase{"Minus5PreviousDay", UtcSeconds(2008, 6, 25, 2, 30, 0), -5, "2008-06-24T21:30:00-05:00"},
        StampCase{"Minus5SameDay", UtcSeconds(2008, 6, 24, 23, 30, 0), -5, "2008-06-24T18:30:00-05:00"},
        StampCase{"Minus12LeapDay", UtcSeconds(2024, 3, 1, 6, 0, 0), -12, "2024-02-29T18:00:00-12:00"},
        StampCase{"BeforeTheEpochInTheZone", 0, -5, "1969-12-31T19:00:00-05:00"},
        StampCase{"LeapDayOf2000", UtcSeconds(2000, 2, 29, 23, 59, 59), 0, "2000-02-29T23:59:59+00:00"},
        StampCase{"AfterTheLeapDay", UtcSeconds(2000, 2, 29, 23, 0, 0), 2, "2000-03-01T01:00:00+02:00"},
        StampCase{"NoLeapDayIn2100", UtcSeconds(2100, 2, 28, 23, 0, 0), 1, "2100-03-01T00:00:00+01:00"},
        StampCase{"EndOfALeapYear", UtcSeconds(2024, 12, 31, 23, 59, 59), 0, "2024-12-31T23:59:59+00:00"},
        StampCase{"NewYearInTheZone", UtcSeconds(2023, 12, 31, 12, 0, 0), 13, "2024-01-01T01:00:00+13:00"},
        StampCase{"LastFourDigitYear", UtcSeconds(9999, 12, 31, 23, 59, 59), 0, "9999-12-31T23:59:59+00:00"},
        StampCase{"Before1970", UtcSeconds(1900, 3, 1, 6, 7, 8), 0, "1900-03-01T06:07:08+00:00"},
        StampCase{"FirstSecondOfYearZero", kYear0, 0, "0000-01-01T00:00:00+00:00"},
        StampCase{"LeapDayOfYearZero", kYear0 + 59 * 86400 + 1, 0, "0000-02-29T00:00:01+00:00"},
        StampCase{"LastSecondBeforeTheEpoch", -1, 0, "1969-12-31T23:59:59+00:00"},
        // Past the years of four digits a stamp keeps their first or last second, in the zone.
        StampCase{"YearTenThousandInTheZone", UtcSeconds(9999, 12, 31, 23, 0, 0), 1, "9999-12-31T23:59:59+01:00",
                  false},
        StampCase{"YearMinusOne", kYear0 - 1, 0, "0000-01-01T00:00:00+00:00", false},
        StampCase{"YearZeroInAZoneBehind", kYear0 + 3600, -2, "0000-01-01T00:00:00-02:00", false},
        StampCase{"ACommitOfYear3Million", 99999999999999, 0, "9999-12-31T23:59:59+00:00", false},
        StampCase{"Latest", std::numeric_limits<std::int64_t>::max(), 14, "9999-12-31T23:59:59+14:00", false},
        StampCase{"Earliest", std::numeric_limits<std::int64_t>::min(), -12, "0000-01-01T00:00:00-12:00", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimeStamps, AgreeWithTheLibraryCalendarOnEveryDay)
{
    // Every 89th day from the year 0 on, each day from 1960 to 2110, at a second of the day
    // that moves.
    std::string stamp;
    // For days before 1970 the remainder in utc is zero or negative and moves the moment back by
    // less than a day, and zone -12 takes off 12 hours more. Two days of margin keep all of it in
    // year 0.
    const std::int64_t first = kYear0 / 86400 + 2;
    const std::int64_t everyDayFrom = UtcSeconds(1960, 1, 1, 0, 0, 0) / 86400;
    const std::int64_t everyDayUntil = UtcSeconds(2110, 1, 1, 0, 0, 0) / 86400;
    const std::int64_t last = UtcSeconds(9999, 12, 31, 0, 0, 0) / 86400;
    for (std::int64_t day = first; day < last; day += day >= everyDayFrom && day < everyDayUntil ? 1 : 89) {
        // 7919 shares no factor with 86400, so a step of one day moves the time by 2:11:59 and the
        // days reach all parts of the clock.
        const std::int64_t utc = day * 86400 + (day * 7919) % 86400;
        for (const int zone : {-12, 0, 5}) {
            const std::string designator = ZoneDesignator(zone);
            stamp.clear();
            AppendTimeStamp(stamp, utc, zone, designator);
            ASSERT_EQ(stamp, LibraryStamp(utc, zone, designator)) << utc << " in zone " << zone;
        }
    }
}

}  // namespace
}  // namespace sitemap
