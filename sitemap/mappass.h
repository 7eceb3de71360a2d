// The maps of one run written in one walk over its rows, so that the rows need not be held:
// each row goes to every map as it comes, each page is read once for all of them, and each map
// is put in place on its own once the walk is over.
//
// The outcome is that of writing the maps one after the other: a map that cannot be put in
// place (its own file fails) is reported and the others still written; any other failure (a
// template, a page) stops that map and the maps after it, as it would have stopped the run
// before they began, while the maps before it are still written.
#pragma once

#include "sitemap/fileerror.h"
#include "sitemap/mapjob.h"
#include "sitemap/rowsource.h"
#include "sitemap/run.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sitemap {

// One map being written: its head is written when it is opened.
class MapSink {
public:
    virtual ~MapSink() = default;
    virtual std::string PagesToRead() const = 0;
    virtual void Entry(const Row& row, const std::string& rowPath, const PageFacts& facts) = 0;
    // The tail: the map is complete, not yet in place.
    virtual void End() = 0;
    virtual void Commit() = 0;
    // Faults of the site to tell once the map is written.
    virtual std::vector<std::string> Warnings() const { return {}; }
};

// The map of job, to go to target (an XML map past the limits as an index with its parts).
// FileError names what failed.
std::unique_ptr<MapSink> OpenMapSink(const MapJob& job, const std::string& target);

struct PassedMap {
    MapJob job;
    std::string target;
    std::optional<FileError> error;      // why the map was not written
    bool stopsRun = false;               // the error is not the map's own file's: the run stops there
    bool abandoned = false;              // a map before it stopped the run: never written
    bool written = false;                // in place
    std::vector<std::string> warnings;   // once written
};

class MapPass {
public:
    explicit MapPass(std::vector<PassedMap> maps) : maps_(std::move(maps)) {}

    // Opens the maps, walks the rows into them and ends them; none is put in place yet. What
    // hooks.stopRequested throws leaves every map unfinished and travels on.
    void Write(RowSource& rows, const WalkHooks& hooks);
    // Puts every map that was ended in place, in order.
    void Commit();

    const std::vector<PassedMap>& Maps() const { return maps_; }

private:
    void Fail(std::size_t index, const FileError& error);
    bool Live(std::size_t index) const { return sinks_[index] != nullptr; }

    std::vector<PassedMap> maps_;
    std::vector<std::unique_ptr<MapSink>> sinks_;
    std::vector<bool> ended_;
};

}  // namespace sitemap
