// One row of the found-files list and how a search report becomes one. The texts keep the
// bytes the file system gave; only the list's display turns them into Qt strings.
#pragma once

#include "weblist/sharedtext.h"

#include <QLocale>

#include <cstdint>
#include <optional>
#include <string>

namespace weblist {

struct TFoundFileRow {
    std::string Caption;         // the entry's name, without a path
    TSharedText Folder;          // as the search reports it: absolute, ending with "/"; shared
                                 // by the rows of one folder
    std::string SizeText;        // "Folder", or whole kilobytes rounded up + "KB"
    std::string ModifiedText;    // local last-write time in the user's formats
    TSharedText RelativeFolder;  // below the local folder, "/"-joined; empty for the folder itself
    // Last write, seconds since 1970 UTC, as the search read it: the XML map's "last
    // modification" then needs no second look at a file that may be gone or a dangling link.
    // Empty for a row that no search made.
    std::optional<std::int64_t> LastWriteTime = {};
    // A regular file (links followed), not a folder, FIFO, socket or device: the maps list only these.
    bool RegularFile = true;
};

// What a file-match report says about one entry; the search's TSearchRec carries these.
struct TFoundEntry {
    std::string Name;
    std::uint32_t Attr = 0;  // attribute word; 0x10 marks a folder
    std::uint64_t Size = 0;
    std::int32_t Time = 0;   // last write, packed local date (high word) and time (low word)
    std::int64_t LastWriteTime = 0;  // last write, 100-ns intervals since 1601 UTC; 0: not known
};

// "Folder" for a directory, else (Size + 1023) div 1024 followed by "KB".
std::string SizeText(std::uint32_t Attr, std::uint64_t Size);

// The packed local time in the locale's short date format, followed, unless the time of day
// is 00:00:00, by a space and the long time format without a time zone. Empty when the
// word holds no valid date.
std::string ModifiedText(std::int32_t PackedTime, const QLocale& locale = QLocale());

// The row for an entry found in Folder, where LocalFolder is the folder the search was
// given (made absolute against the current folder first, as the search does).
TFoundFileRow BuildFoundFileRow(const std::string& Folder, TFoundEntry Entry,
                                const std::string& LocalFolder, const QLocale& locale = QLocale());

// The same from any search record with Name, Attr, Size, Time and LastWriteTime (the
// engine's TSearchRec).
template <class SearchRec>
TFoundFileRow BuildFoundFileRow(const std::string& Folder, const SearchRec& Rec,
                                const std::string& LocalFolder, const QLocale& locale = QLocale())
{
    return BuildFoundFileRow(Folder, TFoundEntry{Rec.Name, Rec.Attr, Rec.Size, Rec.Time, Rec.LastWriteTime},
                             LocalFolder, locale);
}

}  // namespace weblist
