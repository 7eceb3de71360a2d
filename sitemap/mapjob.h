// Which maps a run writes and how each is written, decided here once for the command line and
// the desktop program: both are plain loops over the chosen maps.
#pragma once

#include "sitemap/mapoptions.h"
#include "sitemap/run.h"
#include "sitemap/splitmap.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sitemap {

struct MapChoice {
    bool google = true;
    bool common = true;
    bool urlList = false;

    // The window's "Site Map Type" radio index: 0 Google, 1 common, 2 both.
    static MapChoice FromTypeIndex(int index, bool urlList);
    // The command line's --type: "google", "common" or "both"; nothing for another word.
    static std::optional<MapChoice> FromTypeName(std::string_view name, bool urlList);

    bool Includes(MapKind kind) const;
    // In the order a run writes them: the XML map, the HTML map, the URL list.
    std::vector<MapKind> Kinds() const;
};

// The file a map of this kind goes to when chosen names it: the XML map gets ".gz" under gzip
// unless chosen ends so already; the others are chosen as they are.
std::string MapFileName(MapKind kind, std::string chosen, const MapOptions& options);

// Everything one map needs to be written.
struct MapJob {
    MapKind kind = MapKind::Google;
    RunValues values;
    std::string programFolder;            // where the templates are
    std::function<bool()> lastModTicked;  // asked for every XML entry; empty: no lastmod lines
    MapOptions options;
};

// Writes the map into target atomically, an XML map past the limits as an index with its parts
// beside it. A failure leaves the old files; FileError names the file that failed.
void WriteMapTo(const MapJob& job, std::span<const Row> rows, const WalkHooks& hooks, const std::string& target);

// A map written to its temporary file(s) in the program folder, waiting for its place.
class StagedMap {
public:
    explicit StagedMap(std::string temporary) : files_(std::move(temporary)) {}
    explicit StagedMap(TemporaryXmlMap xml) : files_(std::move(xml)) {}

    // Puts the map at chosen (an XML map's parts beside it); the files written, the map last.
    std::vector<std::string> CopyTo(const std::string& chosen) const;

private:
    std::variant<std::string, TemporaryXmlMap> files_;
};

StagedMap StageMap(const MapJob& job, std::span<const Row> rows, const WalkHooks& hooks);

}  // namespace sitemap
