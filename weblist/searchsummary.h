// The status texts of the Find dialog and the tick count behind its elapsed time.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace weblist {

// Milliseconds on a steady clock, cut to 32 bits: spans are taken by unsigned subtraction,
// so a wrap between two readings still gives the right span.
std::uint32_t TickCount();

// "%d folder(s) searched and %d file(s) found - %.3f second(s)" with the locale's decimal
// separator; the span is Now - Start in 32-bit unsigned arithmetic.
QString SearchSummary(int Folders, int Files, std::uint32_t StartTick, std::uint32_t NowTick,
                      const QLocale& Locale = QLocale());

// " - 3 folder(s) or file(s) could not be read", added to the summary when something was
// left out because it could not be read; empty for none.
QString UnreadableNote(int Unreadable);

inline const char* const kCancelledPrefix = "Search cancelled - ";
inline const char* const kCancellingText = "Cancelling search, please wait...";

}  // namespace weblist
