/*
 * Builds the status texts from plain counts and two readings of a wrapping millisecond counter.
 */
#include "weblist/searchsummary.h"

#include <chrono>

namespace weblist {

std::uint32_t TickCount()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms);
}

QString SearchSummary(int Folders, int Files, std::uint32_t StartTick, std::uint32_t NowTick,
                      const QLocale& Locale)
{
    // Start 4294967000 and now 704 give 296 + 704 = 1000, shown as 1.000 seconds; a span of 2^32
    // ms or more would lose its full turns.
    const std::uint32_t span = NowTick - StartTick;
    QLocale numbers = Locale;
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("%1 folder(s) searched and %2 file(s) found - %3 second(s)")
        .arg(Folders)
        .arg(Files)
        .arg(numbers.toString(span / 1000.0, 'f', 3));
}

QString UnreadableNote(int Unreadable)
{
    if (Unreadable == 0)
        return {};
    return QStringLiteral(" - %1 folder(s) or file(s) could not be read").arg(Unreadable);
}

}  // namespace weblist
