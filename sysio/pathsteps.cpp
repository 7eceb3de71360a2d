#include "sysio/pathsteps.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string_view>

namespace sysio {

PathSteps::PathSteps(const std::string& path) : name_(path.c_str())
{
    // Nearly every path is short: it is taken whole, with no call made here.
    if (path.size() < PATH_MAX)
        return;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        error_ = ENAMETOOLONG;  // one name longer than any folder holds
        return;
    }
    name_ = path.c_str() + slash + 1;
    const std::string_view folder = std::string_view(path).substr(0, slash);
    std::size_t at = 0;
    for (;;) {
        // "a//b" names the folder "a/b": a run never starts at a slash, which would make it absolute.
        if (folder_)
            while (at < folder.size() && folder[at] == '/')
                ++at;
        if (at >= folder.size())
            break;
        // The longest run of whole names that one call takes, each run relative to the last.
        std::size_t end = folder.size();
        if (end - at >= PATH_MAX) {
            end = folder.rfind('/', at + PATH_MAX - 1);
            if (end == std::string_view::npos || end <= at) {
                error_ = ENAMETOOLONG;
                folder_.reset();
                return;
            }
        }
        const std::string run(folder.substr(at, end - at));
        UniqueFd next(::openat(folder_ ? folder_.get() : AT_FDCWD, run.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next) {
            error_ = errno;
            folder_.reset();
            return;
        }
        folder_ = std::move(next);
        at = end + 1;
    }
    if (!folder_) {
        // The file lies in the root folder.
        folder_ = UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder_)
            error_ = errno;
    }
}

int PathSteps::Folder() const
{
    return folder_ ? folder_.get() : AT_FDCWD;
}

}  // namespace sysio
