// What the writer frame asks of a map format: its head, one entry per row, its tail.
#pragma once

#include "sitemap/linewriter.h"
#include "sitemap/pagereader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sitemap {

// One found file as the run walks it: raw bytes, exactly as the search reported them.
struct Row {
    std::string caption;         // the file's name
    std::string relativeFolder;  // its folder below the site folder, "/" between names;
                                 // empty for a file directly in the site folder
    // The file's last write time (seconds since 1970, UTC) when the rows come straight from
    // a search that read it; empty: the XML map reads it from the file as it writes.
    std::optional<std::int64_t> lastWriteTime = {};
    // lastWriteTime is the committer time of the page's newest commit, not a file time.
    bool datedByHistory = false;
    // The entry is a regular file (links followed): only such a file is a page a server serves;
    // a FIFO, a socket or a device gives no entry and is never read.
    bool regularFile = true;
};

class MapWriter {
public:
    virtual ~MapWriter() = default;
    // The folder whose pages the frame reads for this map's entries (the site folder), or
    // empty when the map needs nothing from the pages.
    virtual std::string PagesToRead() const { return {}; }
    virtual void Head(LineWriter& out) = 0;
    // Called only for rows whose row path is not empty, with the facts of the row's page when
    // PagesToRead named a folder (empty facts otherwise).
    virtual void Entry(LineWriter& out, const Row& row, const std::string& rowPath, const PageFacts& facts) = 0;
    virtual void Tail(LineWriter& out) = 0;
    // What the person running should hear once the map is written: faults of the site the map
    // shows but cannot mend, and what its rules and dates noticed.
    virtual std::vector<std::string> Warnings() const { return {}; }
};

}  // namespace sitemap
