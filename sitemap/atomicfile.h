// Replacing a file all at once: the new contents go to a temporary file beside the target,
// which is renamed over the target only when everything was written. Readers of the target
// see the old file or the new one, never a half-written one.
#pragma once

#include "sitemap/linewriter.h"

#include <optional>
#include <string>

namespace sitemap {

class AtomicFile {
public:
    // Creates the temporary file in target's folder; FileError names the target when that
    // fails (e.g. the folder is missing).
    explicit AtomicFile(std::string target);
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    LineWriter& writer() { return *writer_; }
    const std::string& target() const { return target_; }
    // Commit will put the file at newTarget instead, which must lie in the same folder.
    void Retarget(std::string newTarget) { target_ = std::move(newTarget); }
    // Writes out, syncs and renames over the target. FileError names the target on failure;
    // the temporary file is then removed and the target left as it was.
    void Commit();

private:
    std::string target_;
    std::string temporary_;
    std::optional<LineWriter> writer_;
    bool committed_ = false;
};

// Copies source to target through an AtomicFile. FileError names the file that failed.
void CopyMapFile(const std::string& source, const std::string& target);

}  // namespace sitemap
