// What a run changed in the XML map: the URLs added, those whose lastmod changed and those
// removed, for a search engine's change submission.
#pragma once

#include "sitemap/run.h"

#include <string>
#include <vector>

namespace sitemap {

struct MapUrl {
    std::string url;      // the loc, its character references decoded
    std::string lastmod;  // empty when the entry has none
};

// The entries of the XML map at path (plain or gzip-compressed) in map order; for a sitemap
// index, the entries of the parts of ours it lists (PartsListedByIndex under values), part
// after part, each part once. Empty when there is no such regular file.
std::vector<MapUrl> ReadMapUrls(const std::string& path, const RunValues& values);

// "added<TAB>URL", "changed<TAB>URL" in the new map's order, then "removed<TAB>URL" in the old
// map's order, one a line.
std::string ChangesText(const std::vector<MapUrl>& before, const std::vector<MapUrl>& after);

}  // namespace sitemap
