// A run that leaves every target as it is: what it would write goes to a scratch folder and is
// compared with the files in place, so a build can ask whether the maps on disk are current.
#pragma once

#include "sitemap/mapjob.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sitemap {

class DryRun {
public:
    // Makes the scratch folder in the system's temporary folder; FileError when it cannot.
    DryRun();
    // Removes the scratch folder and everything in it.
    ~DryRun();
    DryRun(const DryRun&) = delete;
    DryRun& operator=(const DryRun&) = delete;

    // Writes the map as WriteMapTo would write it at target (an XML map's index naming its
    // parts by their place beside target), and notes the parts a real run would remove there.
    void WriteMap(const MapJob& job, std::span<const Row> rows, const WalkHooks& hooks, const std::string& target);
    // A file whose whole content the run would replace with text.
    void WriteText(const std::string& target, std::string_view text);

    // The targets whose bytes would change (new files and files to remove too), in the order
    // they were written.
    std::vector<std::string> Changed() const;

private:
    std::string NextScratch();

    std::string scratch_;
    int count_ = 0;
    std::vector<std::pair<std::string, std::string>> files_;  // target, its would-be bytes' file
    std::vector<std::string> removals_;
};

}  // namespace sitemap
