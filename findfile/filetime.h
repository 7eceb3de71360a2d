// Time stamps for the time criteria: file times to local TDateTime, and the range test.
#pragma once

#include "findfile/criteria.h"

#include <cstdint>
#include <ctime>

namespace findfile {

// The stamp in local time, by the offset (daylight saving included) in force at the stamp itself.
TDateTime FileTimeToLocalDateTime(const TFileTime& FileTime);

enum class TBoundSide { Before, After };

// A point in time as a bound of its side. Any moment but midnight is kept as it is; midnight
// would read as a whole-day bound (it has no fraction), so it moves by half a millisecond to
// the side the bound lets through: file times are compared to the millisecond, so it still
// bounds exactly that moment.
TDateTime MomentBound(TDateTime Moment, TBoundSide Side);

// Whether Value lies within the non-zero bounds. A bound without a fraction bounds the date,
// one with a zero day bounds the time of day on any date, any other the full moment.
bool IsInTimeRange(TDateTime Value, TDateTime Before, TDateTime After);

// Seconds and nanoseconds since 1970 as 100-ns intervals since 1601, both UTC.
TFileTime UnixTimeToFileTime(std::int64_t seconds, std::int64_t nanoseconds);
// Whole seconds since 1970 UTC of a file time, rounded down.
std::int64_t FileTimeToUnixSeconds(TFileTime time);

// The local time of Seconds (its own daylight-saving state) packed as a date word
// (year - 1980, month, day) over a time word (hour, minute, second / 2).
std::int32_t PackLocalDosTime(std::time_t seconds);

}  // namespace findfile
