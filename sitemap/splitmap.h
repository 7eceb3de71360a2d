// The XML map as files: one file while the map keeps within the protocol's limits; past
// them, numbered parts "sitemap-1.xml", "sitemap-2.xml", ... beside the map's own file,
// which becomes their sitemap index. With gzip every file is compressed and named ".gz".
#pragma once

#include "googlemap.h"
#include "linewriter.h"
#include "mapoptions.h"
#include "run.h"

#include <span>
#include <string>
#include <vector>

namespace sitemap {

// "sitemap-3.xml", or "sitemap-3.xml.gz" with gzip.
std::string PartFileName(int number, bool gzip);

// Whether path is target itself or a part that WriteXmlMapFiles would write beside it.
bool IsXmlMapFile(const std::string& path, const std::string& target, bool gzip);

// Where the files of one XML map go.
class MapFileSet {
public:
    virtual ~MapFileSet() = default;
    // Opens file `number` for writing: 0 is the map's own file, 1 and up its parts.
    virtual LineWriter& Open(int number) = 0;
    // What file 0 holds so far becomes part 1; file 0 is opened again later for the index.
    virtual void MoveMapToFirstPart() = 0;
    // Ends every file; they are complete from now on.
    virtual void Finish() = 0;
};

// Writes the map into the files, splitting it where a file would pass options.limits, and
// returns the number of parts (0 when the map is one file). The root entry counts as a
// URL of part 1; each part opens with the map's head; the index names every part under
// the base URL, with the time stamp of the part's newest entry when it has lastmod lines.
int WriteXmlMap(GoogleMapWriter& writer, MapFileSet& files, std::span<const Row> rows, const WalkHooks& hooks,
                const MapOptions& options);

// The command line's frame: the map goes to target, its parts beside it. Nothing is
// replaced until everything is written; then the parts come first and the map last. A
// failure leaves the old files. A target named like one of its own parts is refused.
void WriteXmlMapFiles(GoogleMapWriter& writer, const std::string& target, std::span<const Row> rows,
                      const WalkHooks& hooks, const MapOptions& options);

// The desktop's frame: the map as "sitemaptemp.xml" in the program folder, its parts as
// "sitemaptemp-1.xml", ... (each with ".gz" added under gzip), all left there.
struct TemporaryXmlMap {
    std::string map;
    std::vector<std::string> parts;      // temporary files, in order
    std::vector<std::string> partNames;  // the names they take beside the chosen file
};

TemporaryXmlMap WriteTemporaryXmlMap(GoogleMapWriter& writer, const std::string& programFolder,
                                     std::span<const Row> rows, const WalkHooks& hooks, const MapOptions& options);

// Copies the parts beside chosen under their part names, then the map to chosen. A chosen
// name that one of the parts would take is refused before anything is copied. Returns the
// paths written: the parts in order, then the map.
std::vector<std::string> CopyXmlMapFiles(const TemporaryXmlMap& map, const std::string& chosen);

}  // namespace sitemap
