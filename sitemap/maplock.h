// Runs that write one map take turns: each holds the map's lock, a hidden file beside it
// (".sitemap.xml.lock" for "sitemap.xml"), from before it reads what the map holds until its
// last file is in place, so that two runs never mix their files. The lock file names the run
// that holds it (the tag of its temporary files, sysio::TemporaryTag) and the folders its
// files go to: a run that takes the lock after one that was killed removes the temporary files
// that one left there. A run that ends, well or not, removes the lock file.
#pragma once

#include "sysio/uniquefd.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sitemap {

// The lock file of the map written to mapFile: beside it, its name between "." and ".lock"
// (a name too long for that cut short and ended by its hash).
std::string MapLockPath(const std::string& mapFile);

class MapLock {
public:
    enum class Mode {
        Write,  // alone; the lock file is made when missing
        Check,  // beside other checks, never beside a writing run; makes nothing, and holds
                // nothing when no lock file is there
    };

    // Takes the lock of the map at mapFile. While another run holds it: waits, calling onWait
    // first, or with wait false gives nothing. Holds nothing for a map that is a FIFO or a device,
    // or whose folder is missing or may not be written (the map's own file then fails).
    // FileError naming the lock file when it cannot be taken otherwise.
    static std::optional<MapLock> Take(const std::string& mapFile, Mode mode, bool wait = true,
                                       const std::function<void()>& onWait = {});

    MapLock(MapLock&&) noexcept = default;
    MapLock& operator=(MapLock&&) = delete;
    // Removes the lock file (Write), then lets the lock go.
    ~MapLock();

    const std::string& Path() const { return path_; }

    // Write: removes the temporary files that the run the lock file names left in the folders
    // it names (a run that let the lock go names none: it was killed), then names this run
    // and folders, the folders this run's files go to (made absolute). Returns the files
    // removed.
    std::vector<std::string> Claim(const std::vector<std::string>& folders);

private:
    MapLock(std::string path, sysio::UniqueFd fd, Mode mode) : path_(std::move(path)), fd_(std::move(fd)), mode_(mode) {}

    std::string path_;
    sysio::UniqueFd fd_;  // none: nothing held (a check with no lock file)
    Mode mode_;
};

}  // namespace sitemap
