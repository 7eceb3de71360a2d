#include "linewriter.h"

#include "fileerror.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace sitemap {

namespace {

constexpr std::size_t kFlushAt = 64 * 1024;

}  // namespace

LineWriter LineWriter::Create(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw FileError("Cannot create", path, errno);
    return LineWriter(fd, path);
}

LineWriter::LineWriter(int fd, std::string path) : fd_(fd), path_(std::move(path))
{
    buffer_.reserve(kFlushAt + 4096);
}

LineWriter::LineWriter(LineWriter&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), buffer_(std::move(other.buffer_))
{
    other.fd_ = -1;
}

LineWriter::~LineWriter()
{
    if (fd_ < 0)
        return;
    try {
        Flush();
    } catch (const FileError&) {
        // The first error already travels; this one would only repeat it.
    }
    ::close(fd_);
}

void LineWriter::Write(std::string_view text)
{
    if (fd_ < 0)
        throw FileError("Cannot write", path_, EBADF);
    buffer_.append(text);
    if (buffer_.size() >= kFlushAt)
        Flush();
}

void LineWriter::WriteLine(std::string_view text)
{
    Write(text);
    Write("\r\n");
}

void LineWriter::Flush()
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            buffer_.erase(0, done);
            throw FileError("Cannot write", path_, error);
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void LineWriter::Sync()
{
    Flush();
    if (::fsync(fd_) != 0)
        throw FileError("Cannot write", path_, errno);
}

void LineWriter::Close()
{
    if (fd_ < 0)
        return;
    try {
        Flush();
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        throw FileError("Cannot write", path_, errno);
}

}  // namespace sitemap
