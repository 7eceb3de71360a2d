// Time stamps for the time criteria: file times to local TDateTime, and the range test.
#pragma once

#include "findfile/criteria.h"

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

}  // namespace findfile
