#include "app/settings/textfile.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what, int error)
{
    throw std::system_error(error, std::generic_category(), what);
}

// Closes the descriptor and, unless released, removes the file it was opened on.
class TTemporaryFile {
public:
    TTemporaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!released_)
            ::unlink(path_.c_str());
    }
    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }
    int Close()
    {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }
    void Release() { released_ = true; }

private:
    int fd_;
    std::string path_;
    bool released_ = false;
};

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a write to `path` must land: the end of a chain of symbolic links, else `path` itself.
std::string WriteTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    std::error_code ec;
    const auto target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target.string();
}

TTemporaryFile CreateBeside(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        // 0666 lets the umask decide, as for any newly created file.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return TTemporaryFile(fd, std::move(name));
        if (errno != EEXIST)
            ThrowErrno(name, errno);
    }
    ThrowErrno(target, EEXIST);
}

}  // namespace

TFileKind KindOfFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? TFileKind::Missing : TFileKind::Other;
    if (S_ISREG(st.st_mode))
        return TFileKind::Regular;
    return S_ISDIR(st.st_mode) ? TFileKind::Folder : TFileKind::Other;
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        ThrowErrno(path, errno);
    }
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    if (error != 0) {
        ::close(fd);
        ThrowErrno(path, error);
    }
    std::string contents;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            ThrowErrno(path, error);
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return contents;
}

void ReplaceWholeFile(const std::string& path, std::string_view contents)
{
    const std::string target = WriteTarget(path);
    TTemporaryFile temp = CreateBeside(target);

    while (!contents.empty()) {
        const ssize_t n = ::write(temp.Fd(), contents.data(), contents.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(temp.Path(), errno);
        }
        contents.remove_prefix(static_cast<std::size_t>(n));
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && ::fchmod(temp.Fd(), old.st_mode & 07777) != 0)
        ThrowErrno(temp.Path(), errno);
    // The data must be on the disk before the new name points at it.
    if (::fsync(temp.Fd()) != 0)
        ThrowErrno(temp.Path(), errno);
    if (temp.Close() != 0)
        ThrowErrno(temp.Path(), errno);
    if (::rename(temp.Path().c_str(), target.c_str()) != 0)
        ThrowErrno(target, errno);
    temp.Release();

    // Make the rename itself durable; the new file is in place whether or not this succeeds.
    const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool IsReadOnlyFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool IsFolderWritable(const std::string& path)
{
    return ::access(FolderOf(WriteTarget(path)).c_str(), W_OK | X_OK) == 0;
}

}  // namespace settings
