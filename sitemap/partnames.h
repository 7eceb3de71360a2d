// How the parts of a split XML map are named and under which URL the index names them.
#pragma once

#include "sitemap/run.h"

#include <optional>
#include <string>
#include <string_view>

namespace sitemap {

// The name of part `number` of the map written to mapFile: the map's own name with "-N" before
// its extension, so two maps in one folder never share parts. "sitemap.xml" gives
// "sitemap-1.xml", "ours.xml" "ours-1.xml", and with gzip "ours.xml.gz" "ours-1.xml.gz".
std::string PartFileName(std::string_view mapFile, int number, bool gzip);

// A sitemap index names at most this many maps, so no map has more parts.
constexpr int kMaxParts = 50000;

// The number of the part that name is of the map written to mapFile, when it is a name
// PartFileName gives (1 to kMaxParts, no leading zero); nothing for any other name.
std::optional<int> PartNumberOf(std::string_view name, std::string_view mapFile, bool gzip);

// Whether path is target itself or a part that a map written to target could have beside it
// (both absolute, or both relative to one folder).
bool IsXmlMapFile(std::string_view path, std::string_view target, bool gzip);

// The URL of a part named partName beside mapFile: with mapFile inside the site folder, the
// base URL and the part's path below that folder; elsewhere the base URL and the name alone,
// as the map is then meant for the site's root.
std::string PartUrl(const RunValues& values, const std::string& mapFile, const std::string& partName);

// Tells the parts of the map written to mapFile by the URLs an index names: only the URL that
// PartUrl gives a part under values, exactly, names that part (its name plain or with gzip's).
class PartUrls {
public:
    struct Part {
        std::string path;  // beside mapFile
        int number;
    };

    PartUrls(const RunValues& values, std::string mapFile);
    // The part that url names; nothing for any other URL.
    std::optional<Part> Find(std::string_view url) const;

private:
    std::string mapFile_;
    std::string folderUrl_;  // what every part's URL starts with: the URL of its folder
};

}  // namespace sitemap
