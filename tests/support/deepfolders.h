// A chain of folders deeper than one system call takes a path (PATH_MAX), made and removed a
// folder at a time, for the tests of files that lie that deep: std::filesystem cannot reach them.
#pragma once

#include <climits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class DeepFolders {
public:
    // Folders of 200-letter names below the folder `below` (which ends in "/"), until their path
    // is longer than PATH_MAX.
    explicit DeepFolders(const std::string& below) : path_(below)
    {
        int at = ::open(below.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        while (at >= 0 && path_.size() <= PATH_MAX) {
            const int made = ::mkdirat(at, kName.c_str(), 0755);
            const int next = made == 0 ? ::openat(at, kName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
            ::close(at);
            at = next;
            if (at >= 0) {
                path_ += kName + "/";
                ++depth_;
            }
        }
        if (at < 0)
            throw std::runtime_error("cannot make the deep folders below " + below);
        ::close(at);
        below_ = below;
    }
    ~DeepFolders()
    {
        // Each folder opened from the last, then emptied and removed from the deepest up.
        std::vector<int> folders{::open(below_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        for (std::size_t i = 0; i < depth_ && folders.back() >= 0; ++i)
            folders.push_back(::openat(folders.back(), kName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folders.back() >= 0)
            for (const std::string& name : files_)
                ::unlinkat(folders.back(), name.c_str(), 0);
        for (std::size_t i = folders.size(); i-- > 1;) {
            ::close(folders[i]);
            ::unlinkat(folders[i - 1], kName.c_str(), AT_REMOVEDIR);
        }
        ::close(folders.front());
    }
    DeepFolders(const DeepFolders&) = delete;
    DeepFolders& operator=(const DeepFolders&) = delete;

    // The deepest folder's path, ending in "/".
    const std::string& Path() const { return path_; }
    // The path below `below` of the deepest folder, ending in "/".
    std::string RowPath() const { return path_.substr(below_.size()); }

    // Puts the file into the deepest folder, or a FIFO when bytes is null; returns its path.
    std::string Add(const std::string& name, const char* bytes)
    {
        int at = ::open(below_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        for (std::size_t i = 0; i < depth_ && at >= 0; ++i) {
            const int next = ::openat(at, kName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            ::close(at);
            at = next;
        }
        bool made = false;
        if (at >= 0 && bytes) {
            const int fd = ::openat(at, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const std::string_view text(bytes);
            made = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (fd >= 0)
                ::close(fd);
        } else if (at >= 0) {
            made = ::mkfifoat(at, name.c_str(), 0644) == 0;
        }
        if (at >= 0)
            ::close(at);
        if (!made)
            throw std::runtime_error("cannot make " + name + " in the deep folders");
        files_.push_back(name);
        return path_ + name;
    }

private:
    inline static const std::string kName = std::string(200, 'd');
    std::string below_;
    std::string path_;
    std::size_t depth_ = 0;
    std::vector<std::string> files_;
};

}  // namespace testsupport
