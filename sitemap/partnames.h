// How the parts of a split XML map are named and under which URL the index names them.
#pragma once

#include "sitemap/run.h"

#include <string>
#include <string_view>

namespace sitemap {

// The name of part `number` of the map written to mapFile: the map's own name with "-N" before
// its extension, so two maps in one folder never share parts. "sitemap.xml" gives
// "sitemap-1.xml", "ours.xml" "ours-1.xml", and with gzip "ours.xml.gz" "ours-1.xml.gz".
std::string PartFileName(std::string_view mapFile, int number, bool gzip);

// Whether path is target itself or a part that a map written to target could have beside it.
bool IsXmlMapFile(const std::string& path, const std::string& target, bool gzip);

// The URL of a part named partName beside mapFile: with mapFile inside the site folder, the
// base URL and the part's path below that folder; elsewhere the base URL and the name alone,
// as the map is then meant for the site's root.
std::string PartUrl(const RunValues& values, const std::string& mapFile, const std::string& partName);

}  // namespace sitemap
