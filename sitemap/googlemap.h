// The XML sitemap (sitemap protocol 0.84): a root entry and one url entry per row, each
// with its location and, when asked, the file's last modification time.
#pragma once

#include "mapwriter.h"
#include "run.h"

#include <cstdint>
#include <functional>
#include <string>

namespace sitemap {

class GoogleMapWriter : public MapWriter {
public:
    // Uses "header.xml" of programFolder as the head when it exists. lastModTicked is asked
    // for every entry; an empty function means no lastmod lines.
    GoogleMapWriter(RunValues values, std::string programFolder, std::function<bool()> lastModTicked);

    // The head (template or built-in) and the root entry.
    void Head(LineWriter& out) override;
    // <url>, <loc>, maybe <lastmod> of siteFolder + rowPath, </url>. The location is the base
    // URL and the percent-encoded row path, XML-escaped.
    void Entry(LineWriter& out, const Row& row, const std::string& rowPath) override;
    void Tail(LineWriter& out) override;

private:
    RunValues values_;
    std::string programFolder_;
    std::function<bool()> lastModTicked_;
    std::string escapedBaseUrl_;
};

// Seconds since 1970-01-01 UTC of the file's last write. Raises FileError when the file
// cannot be found.
std::int64_t LastWriteTime(const std::string& path);

// The moment unixSeconds as seen in the zone: "2008-06-24T17:05:09+03:00" for
// 2008-06-24 14:05:09 UTC and zone 3.
std::string TimeStamp(std::int64_t unixSeconds, int zoneHours, const std::string& zoneDesignator);

}  // namespace sitemap
