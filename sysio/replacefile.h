// Replacing a file all at once: the new bytes go to a temporary file beside the target, which is
// synced and renamed over it only when everything was written, so readers see the old file or
// the new one, never a part. One rule for every file the program writes:
//   - a replaced file keeps its permission bits; a new one gets those of any new file (umask);
//   - a target that is a symbolic link is written through: the file it leads to is replaced and
//     the link stays, as editors do (a file the program keeps beside others, such as its ledger
//     or a site's robots.txt, asks LinkEndOutside first, so that a link cannot lead a write
//     anywhere);
//   - a target that exists and is no regular file (a device such as /dev/null, a FIFO) is
//     written in place, as shell redirection does: a FIFO waits for a program to read it, and
//     a stop (sysio/stopwaits.h) ends that wait and any write that waits for room;
//   - the temporary name is short whatever the target's name, so a target whose name is as long
//     as names may be still gets one, and it carries the process's tag
//     (".brindle-TAG-N.tmp"), so that what a killed process left can be told for its own.
#pragma once

#include "sysio/uniquefd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace sysio {

class FileReplacement {
public:
    // Opens the file to write. Throws IoError("Cannot create", target) when that fails (e.g. the
    // folder is missing or may not be written).
    explicit FileReplacement(std::string target);
    // Removes the temporary file unless Commit succeeded.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Where the bytes go until Commit.
    int Fd() const { return fd_.get(); }
    // The target as it was given; errors name it, the temporary file being an inner detail.
    const std::string& Target() const { return target_; }
    // Commit will put the file at newTarget instead, which must lie in the same folder.
    void Retarget(std::string newTarget);
    // Whether the bytes go straight into the target (a FIFO, a device), with no temporary file.
    bool WritesInPlace() const { return temporary_.empty(); }
    // The file Commit would replace, open for reading, when it is a regular file: for comparing
    // the new bytes with as they are written. Its identity is noted for KeepTarget.
    UniqueFd OpenTarget();
    // Puts the bytes written on the disk, so that Commit has only the rename left. May run on
    // another thread than Commit's once nothing more is written. Throws IoError naming the target.
    void Sync();
    // The target opened by OpenTarget holds the new bytes already: Commit leaves it as it is (its
    // time, its inode) and drops the temporary file, as long as the target is still that file
    // (device, inode, size and time); one that another program replaced since is replaced
    // again. May run on another thread than Commit's.
    void KeepTarget();
    // Syncs (unless Sync did), closes and renames over the target, then makes the rename itself
    // durable. Throws IoError naming the target; the temporary file is then removed and the target
    // left as it was.
    void Commit();

    // What tells one file from another: the target as OpenTarget found it.
    struct Identity {
        dev_t device;
        ino_t inode;
        std::uint64_t size;
        std::int64_t mtimeSeconds;
        std::int64_t mtimeNanoseconds;
    };

private:
    bool TargetStillCompared() const;

    std::string target_;     // as given
    std::string writeTo_;    // the file that is replaced: target_ or the end of its links
    std::string temporary_;  // empty when the target is written in place
    UniqueFd fd_;
    bool synced_ = false;
    bool keepTarget_ = false;
    bool committed_ = false;
    std::optional<Identity> compared_;  // the target OpenTarget opened
};

// The folder that holds path: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// The file a replacement of path writes: the end of its chain of symbolic links, else path.
std::string ReplacedPath(const std::string& path);

// Where a replacement of path would write, when path is a symbolic link whose chain ends
// outside folder (links within folder and the folder's own place followed); nothing for a path
// that is no link or whose links stay inside.
std::optional<std::string> LinkEndOutside(const std::string& path, const std::string& folder);

// The tag in the names of this process's temporary files: random, the same for the whole process.
const std::string& TemporaryTag();

// The tag of a name of the shape the temporary files have (".brindle-TAG-N.tmp"); nothing for
// any other name.
std::optional<std::string> TemporaryTagOf(std::string_view name);

// Replaces path's content with contents by the rule above. Throws IoError, leaving path as it
// was and no temporary file behind.
void ReplaceWholeFile(const std::string& path, std::string_view contents);

}  // namespace sysio
