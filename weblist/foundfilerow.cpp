#include "foundfilerow.h"

#include "relativefolder.h"

#include <QDateTime>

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
    const std::uint32_t dateWord = word >> 16;
    const std::uint32_t timeWord = word & 0xFFFF;
    const QDate date(static_cast<int>((dateWord >> 9) + 1980), static_cast<int>((dateWord >> 5) & 0x0F),
                     static_cast<int>(dateWord & 0x1F));
    const QTime time(static_cast<int>(timeWord >> 11), static_cast<int>((timeWord >> 5) & 0x3F),
                     static_cast<int>((timeWord & 0x1F) * 2));
    if (!date.isValid() || !time.isValid())
        return {};
    QString text = locale.toString(date, QLocale::ShortFormat);
    if (time != QTime(0, 0, 0))
        text += u' ' + locale.toString(time, TimeFormatWithoutZone(locale));
    return text.toStdString();
}

TFoundFileRow BuildFoundFileRow(const std::string& Folder, const TFoundEntry& Entry,
                                const std::string& LocalFolder, const QLocale& locale)
{
    TFoundFileRow row;
    row.Caption = Entry.Name;
    row.Folder = Folder;
    row.SizeText = SizeText(Entry.Attr, Entry.Size);
    row.ModifiedText = ModifiedText(Entry.Time, locale);
    row.RelativeFolder = RelativeFolder(Folder, AbsoluteFolder(LocalFolder));
    if (row.RelativeFolder == ".")
        row.RelativeFolder.clear();
    return row;
}

}  // namespace weblist
