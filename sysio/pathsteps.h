// A path of any length reached through openat and fstatat: the search walks by folder
// descriptors and lists files deeper than one system call takes a path (PATH_MAX), and such a
// file is opened a run of folders at a time, each relative to the last.
#pragma once

#include "sysio/uniquefd.h"

#include <string>

namespace sysio {

class PathSteps {
public:
    // path is kept by the caller while this is used.
    explicit PathSteps(const std::string& path);

    // The folder was reached: Folder() and Name() name the path's file.
    explicit operator bool() const { return error_ == 0; }
    // Why the folder that holds the file could not be reached (an errno value); 0 when it was.
    int Error() const { return error_; }
    // The folder to look in (AT_FDCWD for a path short enough to take whole) and the name
    // there: path itself, or its last name below the folder opened on the way.
    int Folder() const;
    const char* Name() const { return name_; }

private:
    UniqueFd folder_;
    const char* name_;
    int error_ = 0;
};

}  // namespace sysio
