#include "sitemap/timestamp.h"

#include <chrono>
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
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{shifted / kSecondsPerDay}}};
    const auto second = static_cast<unsigned>(shifted % kSecondsPerDay);
    const auto year = static_cast<unsigned>(static_cast<int>(date.year()));
    const auto month = static_cast<unsigned>(date.month());
    const auto day = static_cast<unsigned>(date.day());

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
