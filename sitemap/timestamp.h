// The time stamps the XML map writes: a moment as the clock of a whole-hour zone reads it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sitemap {

// Appends the moment unixSeconds as seen in the zone: "2008-06-24T17:05:09+03:00" for
// 2008-06-24 14:05:09 UTC, zone 3 and designator "+03:00". Takes no memory while out has room.
void AppendTimeStamp(std::string& out, std::int64_t unixSeconds, int zoneHours, std::string_view zoneDesignator);

// The same as a string of its own.
std::string TimeStamp(std::int64_t unixSeconds, int zoneHours, const std::string& zoneDesignator);

}  // namespace sitemap
