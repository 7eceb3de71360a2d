// Replacing a file all at once: the new contents go to a temporary file beside the target,
// which is renamed over the target only when everything was written. Readers of the target
// see the old file or the new one, never a half-written one.
#pragma once

#include "sitemap/linewriter.h"
#include "sysio/replacefile.h"

#include <future>
#include <string>

namespace sitemap {

// A map file written as lines and replaced all at once (sysio::FileReplacement's rule: the mode
// kept, a link written through, a device or FIFO written in place, a short temporary name). A
// target that holds exactly the new bytes already is left as it is, its time and inode kept, so
// that a server's Last-Modified, or a deploy that copies changed files, sees no change; the new
// bytes are compared with it as they are written, and go to the disk only once they differ. A
// target that another program replaced after it was compared is replaced again at the commit.
class AtomicFile {
public:
    // Opens the file to write; FileError names the target when that fails (e.g. the folder is
    // missing).
    explicit AtomicFile(std::string target);
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    LineWriter& writer() { return writer_; }
    const std::string& target() const { return file_.Target(); }
    // Whether the bytes go straight into the target (a FIFO, a device) rather than beside it.
    bool WritesInPlace() const { return file_.WritesInPlace(); }
    // Commit will put the file at newTarget instead, which must lie in the same folder.
    void Retarget(std::string newTarget);
    // Writes out and syncs (or finds the target the same) on a thread of its own while the caller
    // goes on, so that Commit has only the rename left. Nothing more may be written to the file.
    void FinishInBackground();
    // Writes out, syncs and renames over the target (after waiting for FinishInBackground).
    // FileError names the target on failure; the temporary file is then removed and the target
    // left as it was.
    void Commit();

private:
    void Finish();

    sysio::FileReplacement file_;
    LineWriter writer_;  // on file_'s descriptor; errors name the target
    std::future<void> finishing_;  // FinishInBackground's work; waited for before the rest goes
};

// Copies source to target through an AtomicFile. FileError names the file that failed.
void CopyMapFile(const std::string& source, const std::string& target);

}  // namespace sitemap
