#include "sysio/replacefile.h"

#include "sysio/fileio.h"
#include "sysio/ioerror.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sysio {

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A fresh short name in the folder of target; O_EXCL makes a clash fail rather than share a file.
std::string TemporaryNameBeside(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    char name[32];
    std::snprintf(name, sizeof name, ".brindle-%08x.tmp", seed + counter.fetch_add(1) * 0x9E3779B9u);
    const std::size_t slash = target.rfind('/');
    return (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + name;
}

}  // namespace

FileReplacement::FileReplacement(std::string target) : target_(std::move(target)), writeTo_(ReplacedPath(target_))
{
    struct stat existing {};
    const bool exists = ::stat(writeTo_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
        fd_ = UniqueFd(::open(writeTo_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
        if (!fd_)
            throw IoError("Cannot create", target_, errno);
        return;
    }
    for (int attempt = 0; !fd_; ++attempt) {
        temporary_ = TemporaryNameBeside(writeTo_);
        // 0666 lets the umask give a new file the mode of any new file.
        // Open for reading too: what was written may be compared again with another target.
        fd_ = UniqueFd(::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd_ && (errno != EEXIST || attempt == 100))
            throw IoError("Cannot create", target_, errno);
    }
    if (exists && S_ISREG(existing.st_mode) && ::fchmod(fd_.get(), existing.st_mode & 07777) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        throw IoError("Cannot create", target_, error);
    }
}

FileReplacement::~FileReplacement()
{
    if (committed_ || keepTarget_ || temporary_.empty())
        return;
    fd_.reset();
    ::unlink(temporary_.c_str());
}

void FileReplacement::Retarget(std::string newTarget)
{
    target_ = std::move(newTarget);
    writeTo_ = ReplacedPath(target_);
}

UniqueFd FileReplacement::OpenTarget() const
{
    if (temporary_.empty())
        return {};
    UniqueFd file(::open(writeTo_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return file;
}

void FileReplacement::KeepTarget()
{
    if (temporary_.empty() || keepTarget_)
        return;
    fd_.reset();
    ::unlink(temporary_.c_str());
    keepTarget_ = true;
}

void FileReplacement::Sync()
{
    // The data must be on the disk before the new name points at it.
    if (temporary_.empty() || synced_)
        return;
    if (::fsync(fd_.get()) != 0)
        throw IoError("Cannot write", target_, errno);
    synced_ = true;
}

void FileReplacement::Commit()
{
    if (temporary_.empty()) {
        // Written in place: a device or a FIFO has nothing to sync or rename.
        if (::close(fd_.release()) != 0 && errno != EINTR)
            throw IoError("Cannot write", target_, errno);
        committed_ = true;
        return;
    }
    if (keepTarget_) {
        committed_ = true;
        return;
    }
    Sync();
    if (::close(fd_.release()) != 0 && errno != EINTR)
        throw IoError("Cannot write", target_, errno);
    if (::rename(temporary_.c_str(), writeTo_.c_str()) != 0)
        throw IoError("Cannot replace", target_, errno);
    committed_ = true;
    // Make the rename itself durable; the new file is in place whether or not this succeeds.
    const UniqueFd folder(::open(FolderOf(writeTo_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder)
        ::fsync(folder.get());
}

std::string ReplacedPath(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    std::error_code ec;
    const auto target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target.string();
}

std::optional<std::string> LinkEndOutside(const std::string& path, const std::string& folder)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return std::nullopt;
    const std::string end = ReplacedPath(path);
    std::error_code ec;
    std::string inside = std::filesystem::weakly_canonical(folder, ec).string();
    if (ec)
        return end;  // the folder's own place is unknown: nothing counts as inside it
    if (!inside.ends_with('/'))
        inside += '/';
    if (end.starts_with(inside))
        return std::nullopt;
    return end;
}

void ReplaceWholeFile(const std::string& path, std::string_view contents)
{
    FileReplacement file(path);
    if (!WriteAll(file.Fd(), contents))
        throw IoError("Cannot write", path, errno);
    file.Commit();
}

}  // namespace sysio
