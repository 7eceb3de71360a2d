// The XML map as files: one file while the map keeps within the protocol's limits; past
// them, numbered parts named after the map's file ("sitemap-1.xml", "sitemap-2.xml", ...)
// beside it, and the map's own file becomes their sitemap index. With gzip every file is
// compressed and named ".gz".
#pragma once

#include "sitemap/atomicfile.h"
#include "sitemap/googlemap.h"
#include "sitemap/linewriter.h"
#include "sitemap/mapoptions.h"
#include "sitemap/partnames.h"
#include "sitemap/rowsource.h"
#include "sitemap/run.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sitemap {

// Per part of a split map, the time stamp of its newest entry (when it has lastmod lines);
// empty for a map written as one file.
using PartStamps = std::vector<std::optional<std::string>>;

// Where the files of one XML map go.
class MapFileSet {
public:
    virtual ~MapFileSet() = default;
    // Opens file `number` for writing: 0 is the map's own file, 1 and up its parts.
    virtual LineWriter& Open(int number) = 0;
    // What file 0 holds so far becomes part 1; file 0 is opened again later for the index.
    virtual void MoveMapToFirstPart() = 0;
    // The URL under which the index names part `number`.
    virtual std::string PartUrl(const RunValues& values, int number) const = 0;
    // Ends every file; they are complete from now on.
    virtual void Finish() = 0;
};

// The command line's files: nothing replaces its target until Commit, when everything is
// written; then the parts come first and the map last, and parts of ours (PartsListedByIndex
// under values) that the index replaced there listed and this map does not have are removed.
class XmlTargetFiles : public MapFileSet {
public:
    XmlTargetFiles(std::string target, bool gzip, RunValues values)
        : target_(std::move(target)), gzip_(gzip), values_(std::move(values))
    {
    }

    std::string PathOf(int number) const;
    LineWriter& Open(int number) override;
    void MoveMapToFirstPart() override;
    std::string PartUrl(const RunValues& values, int number) const override;
    // The files go to the disk, and stay where they are written until Commit.
    void Finish() override;
    // Puts every file in place. A failure leaves the old files; FileError names the file.
    void Commit();

private:
    std::string target_;
    bool gzip_;
    RunValues values_;  // for the URLs the parts of an earlier index have
    std::vector<std::unique_ptr<AtomicFile>> files_;
};

// One XML map written entry by entry into its files, split where a file would pass
// options.limits. The head's root entry, when it writes one, counts as a URL of part 1; each part opens with the map's
// head; the index names every part, with the time stamp of the part's newest entry when it has
// lastmod lines.
class XmlMapParts {
public:
    // Opens file 0 and writes the head and the root entry.
    XmlMapParts(GoogleMapWriter& writer, MapFileSet& files, const MapOptions& options);
    void Entry(const Row& row, const std::string& rowPath, const PageFacts& facts);
    // The tail and, for a split map, the index; the files finished. Returns the parts' stamps.
    PartStamps Finish();

private:
    GoogleMapWriter& writer_;
    MapFileSet& files_;
    SplitLimits limits_;
    LineWriter* out_;
    std::size_t urls_;  // in the file being written; the head's root entry counts
    int part_ = 0;          // stays 0 while the map fits in one file
    std::optional<std::int64_t> newest_;
    std::vector<std::optional<std::int64_t>> newestOfParts_;
    GoogleMapWriter::PendingEntry entry_;  // used again for every row
};

// Writes the map into the files, splitting it where a file would pass options.limits, and
// returns the parts' stamps. The root entry counts as a URL of part 1; each part opens with
// the map's head; the index names every part, with the time stamp of the part's newest entry
// when it has lastmod lines.
PartStamps WriteXmlMap(GoogleMapWriter& writer, MapFileSet& files, std::span<const Row> rows, const WalkHooks& hooks,
                       const MapOptions& options);
PartStamps WriteXmlMap(GoogleMapWriter& writer, MapFileSet& files, RowSource& rows, const WalkHooks& hooks,
                       const MapOptions& options);

// The index of a split map written to mapFile, naming its parts by their place beside it.
void WriteIndexOfParts(LineWriter& out, const RunValues& values, Protocol protocol, const std::string& mapFile,
                       bool gzip, const PartStamps& stamps);

// The command line's frame: the map goes to target, its parts beside it. Nothing is
// replaced until everything is written; then the parts come first and the map last, and parts
// of ours that the index replaced there listed and this map does not have are removed. A
// failure leaves the old files. A map written into a FIFO or a device cannot be split: FileError.
void WriteXmlMapFiles(GoogleMapWriter& writer, const std::string& target, std::span<const Row> rows,
                      const WalkHooks& hooks, const MapOptions& options);

// The desktop's frame: the map as "sitemaptemp.xml" in the program folder, its parts as
// "sitemaptemp-1.xml", ... (each with ".gz" added under gzip), all left there.
struct TemporaryXmlMap {
    std::string map;
    std::vector<std::string> parts;  // temporary files, in order
    PartStamps stamps;               // for the index written beside the chosen file
    RunValues values;
    Protocol protocol = Protocol::V084;
    MapStyle style = MapStyle::Classic;
    bool gzip = false;
};

TemporaryXmlMap WriteTemporaryXmlMap(GoogleMapWriter& writer, const std::string& programFolder,
                                     std::span<const Row> rows, const WalkHooks& hooks, const MapOptions& options);

// Puts the map at chosen: a map in one file is copied; a split one has its parts copied beside
// chosen under the names that chosen gives them and its index written for that place. Parts of
// ours that an index replaced at chosen listed and this map does not have are removed. The
// copy holds the map's lock (MapLock), waiting while a command-line run writes the same map.
// Returns the files written: the parts in order, then chosen.
std::vector<std::string> CopyXmlMapFiles(const TemporaryXmlMap& map, const std::string& chosen);

}  // namespace sitemap
