#include "findfile/filetime.h"

#include <cmath>
#include <ctime>

namespace findfile {

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;      // file time ticks are 100 ns
constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kUnixEpochInFileTimeSeconds = 11'644'473'600;  // 1601-01-01 to 1970-01-01
constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kUnixEpochDay = 25'569;             // 1970-01-01 counted from 1899-12-30
constexpr double kMillisecondsPerDay = 86'400'000.0;

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Seconds east of UTC in force at the given moment; 0 when the zone data cannot say.
long LocalOffsetAt(std::int64_t unixSeconds)
{
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm fields{};
    if (!localtime_r(&t, &fields))
        return 0;
    return fields.tm_gmtoff;
}

// A TDateTime stores days before 1899-12-30 as a negative day with the time of day subtracted,
// so the plain fraction of such a value runs backwards. These give the time of day and the
// moment in an order that holds on both sides of day 0.
double TimeOfDay(TDateTime v)
{
    return std::fabs(v - std::trunc(v));
}

double Moment(TDateTime v)
{
    return std::trunc(v) + TimeOfDay(v);
}

enum class BoundKind { Date, TimeOfDay, DateAndTime };

BoundKind KindOf(TDateTime bound)
{
    if (TimeOfDay(bound) == 0)
        return BoundKind::Date;
    if (std::trunc(bound) == 0)
        return BoundKind::TimeOfDay;
    return BoundKind::DateAndTime;
}

// The part of Value that the bound speaks about, and the bound in the same terms.
struct Comparable {
    double value;
    double bound;
};

Comparable ComparableFor(TDateTime value, TDateTime bound)
{
    switch (KindOf(bound)) {
    case BoundKind::Date:
        return {std::trunc(value), bound};
    case BoundKind::TimeOfDay:
        return {TimeOfDay(value), TimeOfDay(bound)};
    case BoundKind::DateAndTime:
        break;
    }
    return {Moment(value), Moment(bound)};
}

}  // namespace

TDateTime FileTimeToLocalDateTime(const TFileTime& FileTime)
{
    const std::int64_t fileSeconds = FloorDiv(FileTime, kTicksPerSecond);
    const std::int64_t milliseconds = (FileTime - fileSeconds * kTicksPerSecond) / kTicksPerMillisecond;
    const std::int64_t utcSeconds = fileSeconds - kUnixEpochInFileTimeSeconds;
    const std::int64_t localSeconds = utcSeconds + LocalOffsetAt(utcSeconds);

    const std::int64_t localDays = FloorDiv(localSeconds, kSecondsPerDay);
    const std::int64_t day = localDays + kUnixEpochDay;
    const std::int64_t secondOfDay = localSeconds - localDays * kSecondsPerDay;
    const double timeOfDay = static_cast<double>(secondOfDay * 1000 + milliseconds) / kMillisecondsPerDay;
    return day >= 0 ? static_cast<double>(day) + timeOfDay : static_cast<double>(day) - timeOfDay;
}

TDateTime MomentBound(TDateTime Moment, TBoundSide Side)
{
    constexpr double kHalfMillisecond = 0.5 / kMillisecondsPerDay;
    if (TimeOfDay(Moment) != 0)
        return Moment;
    const double day = std::trunc(Moment);
    if (Side == TBoundSide::Before)  // just after midnight, on the same day
        return day < 0 ? day - kHalfMillisecond : day + kHalfMillisecond;
    // Just before midnight: the last instant of the day before, whose count runs backwards
    // below day 0.
    return day > 0 ? day - kHalfMillisecond : (day - 1) - (1 - kHalfMillisecond);
}

bool IsInTimeRange(TDateTime Value, TDateTime Before, TDateTime After)
{
    if (Before != 0) {
        const auto c = ComparableFor(Value, Before);
        if (c.value > c.bound)
            return false;
    }
    if (After != 0) {
        const auto c = ComparableFor(Value, After);
        if (c.value < c.bound)
            return false;
    }
    return true;
}

namespace {

constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;

}  // namespace

TFileTime UnixTimeToFileTime(std::int64_t seconds, std::int64_t nanoseconds)
{
    return (seconds + kSecondsFrom1601To1970) * 10'000'000 + nanoseconds / 100;
}

std::int64_t FileTimeToUnixSeconds(TFileTime time)
{
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    std::int64_t seconds = time / kTicksPerSecond;
    if (time % kTicksPerSecond < 0)
        --seconds;
    return seconds - kSecondsFrom1601To1970;
}

std::int32_t PackLocalDosTime(std::time_t seconds)
{
    std::tm t{};
    if (!localtime_r(&seconds, &t))
        return (1 << 5 | 1) << 16;  // 1980-01-01 00:00:00, the first packable stamp
    const int year = t.tm_year + 1900;
    // The packed form holds the years 1980 to 2107 only; stamps outside are pinned to the ends.
    if (year < 1980)
        return (1 << 5 | 1) << 16;
    if (year > 2107)
        return static_cast<std::int32_t>((127u << 25 | 12u << 21 | 31u << 16) | (23u << 11 | 59u << 5 | 29u));
    const std::uint32_t date = static_cast<std::uint32_t>((year - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    const std::uint32_t time = static_cast<std::uint32_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    return static_cast<std::int32_t>(date << 16 | time);
}

}  // namespace findfile
