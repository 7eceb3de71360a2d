// The time stamps the XML map writes: a moment as the clock of a whole-hour zone reads it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sitemap {

// Whether the moment, read on the zone's clock, falls in the years 0000 to 9999: those a time
// stamp can show.
bool HasFourDigitYear(std::int64_t unixSeconds, int zoneHours);

// Appends the moment unixSeconds as seen in the zone: "2008-06-24T17:05:09+03:00" for
// 2008-06-24 14:05:09 UTC, zone 3 and designator "+03:00". A moment outside the years 0000 to
// 9999 writes the first or the last second of them. Takes no memory while out has room.
void AppendTimeStamp(std::string& out, std::int64_t unixSeconds, int zoneHours, std::string_view zoneDesignator);

// The same as a string of its own.
std::string TimeStamp(std::int64_t unixSeconds, int zoneHours, const std::string& zoneDesignator);

}  // namespace sitemap
