#include "sitemap/timestamp.h"

#include <algorithm>
#include <chrono>

namespace sitemap {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// 0000-01-01T00:00:00 and 10000-01-01T00:00:00 UTC: between them a year has four digits.
constexpr std::int64_t kYear0 = -62167219200;
constexpr std::int64_t kYear10000 = 253402300800;
// Far enough past both that no zone's shift brings a moment back, near enough that the shift
// cannot overflow.
constexpr std::int64_t kShiftLimit = std::int64_t{1} << 40;

// The moment on the zone's clock: the UTC moment shifted, to be read as UTC.
std::int64_t ZoneClock(std::int64_t unixSeconds, int zoneHours)
{
    return std::clamp(unixSeconds, -kShiftLimit, kShiftLimit) + std::int64_t{zoneHours} * 3600;
}

void PutTwoDigits(char* at, unsigned value)
{
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

bool HasFourDigitYear(std::int64_t unixSeconds, int zoneHours)
{
    const std::int64_t shifted = ZoneClock(unixSeconds, zoneHours);
    return shifted >= kYear0 && shifted < kYear10000;
}

void AppendTimeStamp(std::string& out, std::int64_t unixSeconds, int zoneHours, std::string_view zoneDesignator)
{
    const std::int64_t shifted = std::clamp(ZoneClock(unixSeconds, zoneHours), kYear0, kYear10000 - 1);
    // Days and the second of the day, rounded down also before 1970.
    const std::int64_t days = (shifted - kYear0) / kSecondsPerDay + kYear0 / kSecondsPerDay;
    const auto second = static_cast<unsigned>(shifted - days * kSecondsPerDay);
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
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
