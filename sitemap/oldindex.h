// What an earlier sitemap index at a map's place listed, so that parts a shrinking map no
// longer needs can go, and nothing else.
#pragma once

#include <string>
#include <vector>

namespace sitemap {

// The parts that the sitemap index at indexPath names (plain or gzip-compressed) and that a map
// written there could have beside it (IsXmlMapFile, with or without gzip), as paths beside the
// index, in the index's order. Empty when there is no such file, it is no sitemap index, or it
// cannot be read: then nothing is known to be ours.
std::vector<std::string> PartsListedByIndex(const std::string& indexPath);

// The text of a sitemap file, plain or gzip-compressed; empty when it is missing, cannot be
// read, is damaged or holds more than any map may.
std::string ReadSitemapText(const std::string& path);

}  // namespace sitemap
