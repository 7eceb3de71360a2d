#include "sitemap/linewriter.h"

#include "sitemap/fileerror.h"
#include "sysio/fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace sitemap {

namespace {

constexpr std::size_t kFlushAt = 64 * 1024;
// How much written data waits before it is sent on to the disk, when the file is to be synced.
constexpr std::uint64_t kSendEvery = 4 * 1024 * 1024;

}  // namespace

LineWriter LineWriter::Create(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw FileError("Cannot create", path, errno);
    return LineWriter(fd, path);
}

LineWriter::LineWriter(int fd, std::string path, bool ownsFd) : fd_(fd), ownsFd_(ownsFd), path_(std::move(path))
{
    buffer_.reserve(kFlushAt + 4096);
}

LineWriter::LineWriter(LineWriter&& other) noexcept
    : fd_(other.fd_),
      ownsFd_(other.ownsFd_),
      path_(std::move(other.path_)),
      buffer_(std::move(other.buffer_)),
      lineEnd_(other.lineEnd_),
      textBytes_(other.textBytes_),
      gzip_(std::move(other.gzip_)),
      packed_(std::move(other.packed_)),
      syncAsItGoes_(other.syncAsItGoes_),
      fileBytes_(other.fileBytes_),
      sentBytes_(other.sentBytes_),
      compared_(std::move(other.compared_)),
      comparedBytes_(other.comparedBytes_),
      same_(other.same_)
{
    other.fd_ = -1;
}

LineWriter::~LineWriter()
{
    if (fd_ < 0)
        return;
    try {
        // A compressed file left by a failed run is still a whole gzip stream.
        FinishGzip();
        Flush();
    } catch (...) {
        // The first error already travels; this one would only repeat it.
    }
    if (ownsFd_)
        ::close(fd_);
}

void LineWriter::Write(std::string_view text)
{
    if (fd_ < 0 || (gzip_ && gzip_->Finished()))
        throw FileError("Cannot write", path_, EBADF);
    buffer_.append(text);
    textBytes_ += text.size();
    if (buffer_.size() >= kFlushAt)
        Flush();
}

void LineWriter::WriteLine(std::string_view text)
{
    Write(text);
    Write(lineEnd_);
}

void LineWriter::CompressWithGzip()
{
    if (!gzip_)
        gzip_ = std::make_unique<GzipEncoder>();
}

void LineWriter::Flush()
{
    if (!gzip_) {
        WriteOut(buffer_);
        return;
    }
    gzip_->Compress(buffer_, packed_);
    buffer_.clear();
    WriteOut(packed_);
}

void LineWriter::FinishGzip()
{
    if (!gzip_ || gzip_->Finished())
        return;
    Flush();
    gzip_->Finish(packed_);
    WriteOut(packed_);
}

void LineWriter::CompareWith(sysio::UniqueFd old)
{
    compared_ = std::move(old);
    struct stat st {};
    same_ = compared_ && ::fstat(compared_.get(), &st) == 0;
    comparedBytes_ = same_ ? static_cast<std::uint64_t>(st.st_size) : 0;
    // What is in the file already is read back and compared in pieces.
    std::string written;
    for (std::uint64_t at = 0; same_ && at < fileBytes_; at += written.size()) {
        written.resize(std::min<std::uint64_t>(fileBytes_ - at, kFlushAt));
        same_ = sysio::ReadAt(fd_, written.data(), written.size(), static_cast<off_t>(at));
        Compare(written, at);
    }
}

void LineWriter::Compare(std::string_view bytes, std::uint64_t at)
{
    if (!same_)
        return;
    oldBytes_.resize(bytes.size());
    same_ = at + bytes.size() <= comparedBytes_ &&
            sysio::ReadAt(compared_.get(), oldBytes_.data(), bytes.size(), static_cast<off_t>(at)) &&
            std::memcmp(oldBytes_.data(), bytes.data(), bytes.size()) == 0;
    // Once a byte differs the old file has nothing more to say: a map of many parts does not
    // hold every old part open to its end.
    if (!same_) {
        compared_.reset();
        std::string().swap(oldBytes_);
    }
}

void LineWriter::WriteOut(std::string& bytes)
{
    Compare(bytes, fileBytes_);
    std::size_t done = 0;
    if (!sysio::WriteAll(fd_, bytes, &done)) {
        const int error = errno;
        bytes.erase(0, done);
        throw FileError("Cannot write", path_, error);
    }
    fileBytes_ += bytes.size();
    bytes.clear();
    if (syncAsItGoes_ && !same_ && fileBytes_ - sentBytes_ >= kSendEvery) {
        // Only a start: the disk takes the data while the map goes on. A file that cannot take
        // the hint (a pipe, a device) is synced as before.
        ::sync_file_range(fd_, static_cast<off_t>(sentBytes_), static_cast<off_t>(fileBytes_ - sentBytes_),
                          SYNC_FILE_RANGE_WRITE);
        sentBytes_ = fileBytes_;
    }
}

void LineWriter::Sync()
{
    FinishGzip();
    Flush();
    if (::fsync(fd_) != 0)
        throw FileError("Cannot write", path_, errno);
}

void LineWriter::Finish()
{
    FinishGzip();
    Flush();
}

void LineWriter::Close()
{
    if (fd_ < 0)
        return;
    try {
        Finish();
    } catch (...) {
        if (ownsFd_)
            ::close(fd_);
        fd_ = -1;
        throw;
    }
    const int fd = std::exchange(fd_, -1);
    if (ownsFd_ && ::close(fd) != 0 && errno != EINTR)
        throw FileError("Cannot write", path_, errno);
}

}  // namespace sitemap
