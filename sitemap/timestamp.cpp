#include "sitemap/timestamp.h"

#include <cstdio>
#include <ctime>

namespace sitemap {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// 10000-01-01T00:00:00 UTC: up to here a year has four digits.
constexpr std::int64_t kYear10000 = 253402300800;

void PutTwoDigits(char* at, unsigned value)
{
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
}

// The clock's fields through the C library, for the moments before 1970 and after 9999, which
// the maps hardly ever meet.
void AppendThroughLibrary(std::string& out, std::int64_t shifted)
{
    const auto seconds = static_cast<std::time_t>(shifted);
    std::tm fields{};
    ::gmtime_r(&seconds, &fields);
    char text[48];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", fields.tm_year + 1900,
                                     fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    out.append(text, static_cast<std::size_t>(length));
}

}  // namespace

void AppendTimeStamp(std::string& out, std::int64_t unixSeconds, int zoneHours, std::string_view zoneDesignator)
{
    // The clock of the zone: shift the UTC moment, then read it as UTC.
    const std::int64_t shifted = unixSeconds + std::int64_t{zoneHours} * 3600;
    if (shifted < 0 || shifted >= kYear10000) {
        AppendThroughLibrary(out, shifted);
        out.append(zoneDesignator);
        return;
    }
    const auto days = static_cast<std::uint32_t>(shifted / kSecondsPerDay);
    const auto second = static_cast<std::uint32_t>(shifted % kSecondsPerDay);
    // The civil date of a day count, in eras of 400 years that begin on 1 March, so that
    // the leap day ends a year (days since 1970-01-01 moved to days since 0000-03-01).
    const std::uint32_t z = days + 719468;
    const std::uint32_t era = z / 146097;
    const std::uint32_t dayOfEra = z - era * 146097;
    const std::uint32_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::uint32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::uint32_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 is March
    const std::uint32_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const std::uint32_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const std::uint32_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    char text[19] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0', 'T', '0', '0', ':', '0', '0', ':', '0', '0'};
    PutTwoDigits(text, year / 100);
    PutTwoDigits(text + 2, year % 100);
    PutTwoDigits(text + 5, month);
    PutTwoDigits(text + 8, day);
    PutTwoDigits(text + 11, second / 3600);
    PutTwoDigits(text + 14, second / 60 % 60);
    PutTwoDigits(text + 17, second % 60);
    out.append(text, sizeof text);
    out.append(zoneDesignator);
}

std::string TimeStamp(std::int64_t unixSeconds, int zoneHours, const std::string& zoneDesignator)
{
    std::string stamp;
    stamp.reserve(19 + zoneDesignator.size());
    AppendTimeStamp(stamp, unixSeconds, zoneHours, zoneDesignator);
    return stamp;
}

}  // namespace sitemap
