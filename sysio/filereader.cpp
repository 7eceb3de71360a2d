#include "sysio/filereader.h"

#include "sysio/fileio.h"
#include "sysio/ioerror.h"
#include "sysio/pathsteps.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sysio {

UniqueFd OpenForReading(const std::string& path)
{
    if (path.empty())
        return {};
    // A file deeper than one call takes a path is opened from the folder that holds it.
    const PathSteps at(path);
    // O_NONBLOCK: a FIFO that took the file's place must not keep the open waiting for a writer.
    UniqueFd fd(at ? ::openat(at.Folder(), at.Name(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY) : -1);
    if (fd)
        return fd;
    const int error = at ? errno : at.Error();
    if (error == ENOENT || error == ENOTDIR || error == ELOOP)
        return {};
    struct stat st {};
    if (at && ::fstatat(at.Folder(), at.Name(), &st, 0) == 0 && S_ISREG(st.st_mode))
        throw IoError("Cannot open", path, error);
    return {};  // not a regular file after all: nothing to read
}

FileReader::FileReader(const std::string& path) : fd_(OpenForReading(path)), path_(path) {}

bool FileReader::IsRegular() const
{
    struct stat st {};
    return ::fstat(fd_.get(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::size_t> FileReader::Read(char* buffer, std::size_t size)
{
    if (!fd_)
        return std::nullopt;
    if (atEnd_ || size == 0)
        return 0;
    const ssize_t n = RetryOnSignal([&] { return ::pread(fd_.get(), buffer, size, static_cast<off_t>(offset_)); });
    if (n < 0) {
        const int error = errno;
        // ESPIPE: a FIFO, socket or terminal; EISDIR: a folder. None is a page.
        if (error == ESPIPE || (!regular_ && !IsRegular()))
            return std::nullopt;
        throw IoError("Cannot read", path_, error);
    }
    const auto got = static_cast<std::size_t>(n);
    if (got == size && !regular_) {
        // A device can fill every buffer: nothing but a regular file is read on.
        if (!IsRegular())
            return std::nullopt;
        regular_ = true;
    }
    atEnd_ = got < size;
    offset_ += got;
    return got;
}

}  // namespace sysio
