#include "sysio/replacefile.h"

#include "sysio/fileio.h"
#include "sysio/ioerror.h"
#include "sysio/stopwaits.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sysio {

namespace {

constexpr std::string_view kTemporaryStart = ".brindle-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kTagDigits = 16;

// A fresh short name in the folder of target, with this process's tag; O_EXCL makes a clash
// fail rather than share a file.
std::string TemporaryNameBeside(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.rfind('/');
    return (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + std::string(kTemporaryStart) +
           TemporaryTag() + "-" + std::to_string(counter.fetch_add(1)) + std::string(kTemporaryEnd);
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// A FIFO opened without waiting for a reader, then waited on until one comes, so that a stop
// ends the wait; anything else in place is opened as it is. The descriptor stays non-blocking:
// a write that must wait waits in WriteAll, which a stop ends too.
UniqueFd OpenInPlace(const std::string& path, bool fifo)
{
    for (;;) {
        UniqueFd fd(RetryOnSignal(
            [&] { return ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }));
        // No program reads the FIFO yet; nothing tells when one opens it, so look again shortly.
        if (fd || errno != ENXIO || !fifo || !PauseUnlessStopped(std::chrono::milliseconds(50)))
            return fd;
    }
}

bool SameFileAsBefore(const struct stat& now, const FileReplacement::Identity& before)
{
    return now.st_dev == before.device && now.st_ino == before.inode &&
           static_cast<std::uint64_t>(now.st_size) == before.size && now.st_mtim.tv_sec == before.mtimeSeconds &&
           now.st_mtim.tv_nsec == before.mtimeNanoseconds;
}

}  // namespace

FileReplacement::FileReplacement(std::string target) : target_(std::move(target)), writeTo_(ReplacedPath(target_))
{
    struct stat existing {};
    const bool exists = ::stat(writeTo_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
        fd_ = OpenInPlace(writeTo_, S_ISFIFO(existing.st_mode));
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
    if (committed_ || temporary_.empty())
        return;
    fd_.reset();
    ::unlink(temporary_.c_str());
}

void FileReplacement::Retarget(std::string newTarget)
{
    target_ = std::move(newTarget);
    writeTo_ = ReplacedPath(target_);
}

UniqueFd FileReplacement::OpenTarget()
{
    compared_.reset();
    if (temporary_.empty())
        return {};
    UniqueFd file(::open(writeTo_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    compared_ = Identity{st.st_dev, st.st_ino, static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec,
                         st.st_mtim.tv_nsec};
    return file;
}

void FileReplacement::KeepTarget()
{
    if (temporary_.empty() || keepTarget_)
        return;
    // The temporary file stays until Commit, closed: should the target no longer be the file
    // compared then, it goes in place after all.
    fd_.reset();
    keepTarget_ = true;
}

bool FileReplacement::TargetStillCompared() const
{
    struct stat st {};
    return compared_ && ::stat(writeTo_.c_str(), &st) == 0 && SameFileAsBefore(st, *compared_);
}

void FileReplacement::Sync()
{
    // The data must be on the disk before the new name points at it.
    if (temporary_.empty() || synced_)
        return;
    if (!fd_)
        fd_ = UniqueFd(::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd_ || ::fsync(fd_.get()) != 0)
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
    // Another program may have replaced the target since it was compared: then this file is
    // not what the target holds, and goes in place as any other.
    if (keepTarget_ && TargetStillCompared()) {
        ::unlink(temporary_.c_str());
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

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

const std::string& TemporaryTag()
{
    static const std::string tag = [] {
        std::random_device random;
        const std::uint64_t value = (static_cast<std::uint64_t>(random()) << 32) ^ random();
        char digits[kTagDigits + 1];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
        return std::string(digits);
    }();
    return tag;
}

std::optional<std::string> TemporaryTagOf(std::string_view name)
{
    if (!name.starts_with(kTemporaryStart) || !name.ends_with(kTemporaryEnd))
        return std::nullopt;
    name = name.substr(kTemporaryStart.size(), name.size() - kTemporaryStart.size() - kTemporaryEnd.size());
    if (name.size() < kTagDigits + 2 || name[kTagDigits] != '-')
        return std::nullopt;
    const std::string_view tag = name.substr(0, kTagDigits);
    const std::string_view count = name.substr(kTagDigits + 1);
    if (!std::all_of(tag.begin(), tag.end(), IsHexDigit) ||
        !std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::string(tag);
}

}  // namespace sysio
