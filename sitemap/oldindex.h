// What an earlier sitemap index at a map's place listed, so that parts a shrinking map no
// longer needs can go, and nothing else.
#pragma once

#include "sitemap/run.h"

#include <string>
#include <vector>

namespace sitemap {

// The parts of a map written to indexPath that the sitemap index there (plain or
// gzip-compressed) names, each by the very URL this run gives that part (PartUrls under
// values: its host, its folder, its number as the parts are numbered), as paths beside the
// index, each once, in the index's order. A URL of another host or folder, a number the parts
// never have ("-01"), or one past the count of parts of ours the index names ("-2023" beside
// two), names a file of someone else's. Empty when there is no such regular file, it is no
// sitemap index, or it cannot be read: then nothing is known to be ours.
std::vector<std::string> PartsListedByIndex(const std::string& indexPath, const RunValues& values);

// The text of a sitemap file, plain or gzip-compressed; empty when it is missing, is no regular
// file (a FIFO is never opened), cannot be read, is damaged or holds more than any map may.
std::string ReadSitemapText(const std::string& path);

}  // namespace sitemap
