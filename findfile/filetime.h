// Time stamps for the time criteria: file times to local TDateTime, and the range test.
#pragma once

#include "criteria.h"

namespace findfile {

// The stamp in local time, by the offset (daylight saving included) in force at the stamp itself.
TDateTime FileTimeToLocalDateTime(const TFileTime& FileTime);

// Whether Value lies within the non-zero bounds. A bound without a fraction bounds the date,
// one with a zero day bounds the time of day on any date, any other the full moment.
bool IsInTimeRange(TDateTime Value, TDateTime Before, TDateTime After);

}  // namespace findfile
