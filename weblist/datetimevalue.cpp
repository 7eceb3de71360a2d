/*
 * Turns dates and times into day counts that can be added.
 */
#include "weblist/datetimevalue.h"

namespace weblist {

namespace {

constexpr double kSecondsPerDay = 86400.0;

}  // namespace

findfile::TDateTime DateValue(QDate Date)
{
    return static_cast<findfile::TDateTime>(QDate(1899, 12, 30).daysTo(Date));
}

findfile::TDateTime TimeValue(QTime Time)
{
    // Whole seconds first, then the fraction: 06:00:00 gives 21600 / 86400 = 0.25.
    return WholeSeconds(Time).msecsSinceStartOfDay() / 1000 / kSecondsPerDay;
}

QTime WholeSeconds(QTime Time)
{
    return QTime(Time.hour(), Time.minute(), Time.second());
}

}  // namespace weblist
