#include "googlemap.h"

#include "fileerror.h"
#include "linereader.h"
#include "urlescape.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

namespace sitemap {

namespace {

constexpr std::string_view kBuiltInHead[] = {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<urlset xmlns="http://www.google.com/schemas/sitemap/0.84")",
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")",
    R"(xsi:schemaLocation="http://www.google.com/schemas/sitemap/0.84)",
    R"(http://www.google.com/schemas/sitemap/0.84/sitemap.xsd">)",
};

constexpr const char* kHeadTemplate = "header.xml";

}  // namespace

GoogleMapWriter::GoogleMapWriter(RunValues values, std::string programFolder, std::function<bool()> lastModTicked)
    : values_(std::move(values)),
      programFolder_(std::move(programFolder)),
      lastModTicked_(std::move(lastModTicked)),
      escapedBaseUrl_(XmlEscape(values_.baseUrl))
{
}

void GoogleMapWriter::Head(LineWriter& out)
{
    const std::string templatePath = programFolder_ + kHeadTemplate;
    if (IsExistingFile(templatePath)) {
        LineReader reader(templatePath);
        std::string line;
        while (reader.ReadLine(line))
            out.WriteLine(line);
    } else {
        for (auto line : kBuiltInHead)
            out.WriteLine(line);
    }
    out.WriteLine("<url>");
    out.Write("<loc>");
    out.Write(escapedBaseUrl_);
    out.WriteLine("</loc>");
    out.WriteLine("</url>");
}

void GoogleMapWriter::Entry(LineWriter& out, const Row&, const std::string& rowPath)
{
    out.WriteLine("<url>");
    out.Write("<loc>");
    out.Write(escapedBaseUrl_);
    out.Write(XmlEscape(PercentEncodePath(rowPath)));
    out.WriteLine("</loc>");
    if (lastModTicked_ && lastModTicked_()) {
        const std::int64_t written = LastWriteTime(values_.siteFolder + rowPath);
        out.Write("<lastmod>");
        out.Write(TimeStamp(written, values_.zoneHours, values_.zoneDesignator));
        out.WriteLine("</lastmod>");
    }
    out.WriteLine("</url>");
}

void GoogleMapWriter::Tail(LineWriter& out)
{
    out.WriteLine("</urlset>");
}

std::int64_t LastWriteTime(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        throw FileError("Cannot read the time stamp of", path, errno);
    return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

std::string TimeStamp(std::int64_t unixSeconds, int zoneHours, const std::string& zoneDesignator)
{
    // The clock of the zone: shift the UTC moment, then read it as UTC.
    const std::time_t shifted = static_cast<std::time_t>(unixSeconds + std::int64_t{zoneHours} * 3600);
    std::tm fields{};
    ::gmtime_r(&shifted, &fields);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", fields.tm_year + 1900, fields.tm_mon + 1,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text + zoneDesignator;
}

}  // namespace sitemap
