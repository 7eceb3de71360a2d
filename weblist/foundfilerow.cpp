#include "weblist/foundfilerow.h"
#include "findfile/filetime.h"

#include "weblist/relativefolder.h"

#include "findfile/criteria.h"
#include "findfile/direntry.h"

#include <QDateTime>

#include <optional>
#include <unordered_map>
#include <utility>

namespace weblist {
namespace {

constexpr std::uint32_t kDirectoryBit = 0x10;

// The locale's long time format with its time-zone fields taken out: the packed word holds
// local wall-clock time and says nothing about a zone.
QString TimeFormatWithoutZone(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return out.simplified();
}

}  // namespace

std::string SizeText(std::uint32_t Attr, std::uint64_t Size)
{
    if (Attr & kDirectoryBit)
        return "Folder";
    const std::uint64_t kilobytes = Size / 1024 + (Size % 1024 != 0 ? 1 : 0);
    return std::to_string(kilobytes) + "KB";
}

std::string ModifiedText(std::int32_t PackedTime, const QLocale& locale)
{
    const auto word = static_cast<std::uint32_t>(PackedTime);
    const auto dateWord = static_cast<std::uint16_t>(word >> 16);
    const auto timeWord = static_cast<std::uint16_t>(word & 0xFFFF);
    const QDate date(static_cast<int>((dateWord >> 9) + 1980), static_cast<int>((dateWord >> 5) & 0x0F),
                     static_cast<int>(dateWord & 0x1F));
    const QTime time(static_cast<int>(timeWord >> 11), static_cast<int>((timeWord >> 5) & 0x3F),
                     static_cast<int>((timeWord & 0x1F) * 2));
    if (!date.isValid() || !time.isValid())
        return {};
    // A search formats every row in the same locale, and the files of a site share few
    // dates: the formats are looked up once, and each date and time is formatted once.
    struct Cache {
        QLocale locale;
        QString dateFormat;
        QString timeFormat;
        std::unordered_map<std::uint16_t, std::string> dates;
        std::unordered_map<std::uint16_t, std::string> times;
    };
    thread_local std::optional<Cache> cache;
    if (!cache || cache->locale != locale)
        cache = Cache{locale, locale.dateFormat(QLocale::ShortFormat), TimeFormatWithoutZone(locale), {}, {}};
    auto [dateText, newDate] = cache->dates.try_emplace(dateWord);
    if (newDate)
        dateText->second = locale.toString(date, cache->dateFormat).toStdString();
    if (time == QTime(0, 0, 0))
        return dateText->second;
    auto [timeText, newTime] = cache->times.try_emplace(timeWord);
    if (newTime)
        timeText->second = locale.toString(time, cache->timeFormat).toStdString();
    return dateText->second + ' ' + timeText->second;
}

TFoundFileRow BuildFoundFileRow(const std::string& Folder, TFoundEntry Entry,
                                const std::string& LocalFolder, const QLocale& locale)
{
    TFoundFileRow row;
    row.Caption = std::move(Entry.Name);
    row.SizeText = SizeText(Entry.Attr, Entry.Size);
    row.RegularFile = findfile::IsRegularEntry(Entry.Attr);
    row.ModifiedText = ModifiedText(Entry.Time, locale);
    if (Entry.LastWriteTime != 0)
        row.LastWriteTime = findfile::FileTimeToUnixSeconds(Entry.LastWriteTime);
    // A folder's rows come one after the other: its relative folder is worked out once, and
    // its rows share one copy of both folder texts.
    struct LastFolder {
        std::string localFolder;
        TSharedText folder, relative;
    };
    thread_local std::optional<LastFolder> last;
    if (!last || last->folder.str() != Folder || last->localFolder != LocalFolder) {
        std::string relative = RelativeFolder(Folder, AbsoluteFolder(LocalFolder));
        if (relative == ".")
            relative.clear();
        last = LastFolder{LocalFolder, Folder, std::move(relative)};
    }
    row.Folder = last->folder;
    row.RelativeFolder = last->relative;
    return row;
}

}  // namespace weblist
