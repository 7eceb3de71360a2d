// Picker values as the search's time bounds: whole days for a date, a fraction of a day
// for a time of day, so that a date and a time add up to one point in time.
#pragma once

#include "findfile/criteria.h"

#include <QDate>
#include <QTime>

namespace weblist {

// Days since 30 December 1899 at 00:00.
findfile::TDateTime DateValue(QDate Date);

// The time of day as a fraction of a day, to the second (the pickers show no finer unit).
findfile::TDateTime TimeValue(QTime Time);

// The time of day cut to whole seconds, as a time picker holds it.
QTime WholeSeconds(QTime Time);

}  // namespace weblist
