/*
 * Loops over read, pread and write that carry on after short transfers, and opens that accept
 * regular files only. ReadAt rests on ReadUpTo, and ReadWholeFile hands its descriptor to
 * ReadToEnd, which loops over ReadSome. The pread-based functions leave the descriptor's own
 * offset alone, while ReadSome, ReadToEnd and WriteAll move it.
 */
#include "sysio/fileio.h"

#include "sysio/filereader.h"
#include "sysio/ioerror.h"
#include "sysio/stopwaits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sysio {

ssize_t ReadSome(int fd, void* buffer, std::size_t size)
{
    return RetryOnSignal([&] { return ::read(fd, buffer, size); });
}

ssize_t ReadUpTo(int fd, void* buffer, std::size_t size, off_t offset)
{
    auto* at = static_cast<char*>(buffer);
    std::size_t got = 0;
    while (got < size) {
        // Each pass asks only for the rest: with size 100 and a first result of 60, the next asks
        // for 40 bytes at offset + 60.
        const ssize_t n = RetryOnSignal([&] { return ::pread(fd, at + got, size - got, offset + static_cast<off_t>(got)); });
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

bool ReadAt(int fd, void* buffer, std::size_t size, off_t offset)
{
    // An early end gives a smaller count without setting errno, so errno explains only a result of
    // -1.
    return ReadUpTo(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

bool WriteAll(int fd, std::string_view bytes, std::size_t* written)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = RetryOnSignal([&] { return ::write(fd, bytes.data() + done, bytes.size() - done); });
        // A non-blocking pipe or FIFO that is full: wait for room, unless a stop ends the wait.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilWritable(fd))
            continue;
        // Also reached when the wait above gave up; done then counts what earlier passes wrote.
        if (n < 0) {
            if (written)
                *written = done;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (written)
        *written = done;
    return true;
}

std::string ReadToEnd(int fd, const std::string& path, std::size_t expectedSize)
{
    std::string contents;
    // Only a hint: the loop runs until a read gives 0, so a file that has grown since is still
    // read whole.
    contents.reserve(expectedSize);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ReadSome(fd, buffer, sizeof buffer);
        if (n < 0)
            throw IoError("Cannot read", path, errno);
        if (n == 0)
            return contents;
        contents.append(buffer, static_cast<std::size_t>(n));
    }
}

RegularFile OpenRegularFile(const std::string& path, LookFirst look)
{
    if (path.empty())
        return {};
    struct stat st {};
    // Looking first keeps a device from being opened at all: its open can have effects.
    if (look == LookFirst::Yes && (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)))
        return {};
    UniqueFd fd = OpenForReading(path);
    if (!fd)
        return {};
    // Checks the file actually opened, since the path may name another one since the look; with
    // LookFirst::No this is the only check of its type.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return {std::move(fd), static_cast<std::uint64_t>(st.st_size)};
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) {
        if (errno == ENOENT)
            return std::nullopt;
        throw IoError("Cannot open", path, errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw IoError("Cannot read", path, errno);
    // No system call failed here, so the error number is chosen by type rather than taken from
    // errno.
    if (!S_ISREG(st.st_mode))
        throw IoError("Cannot read", path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    return ReadToEnd(fd.get(), path, static_cast<std::size_t>(st.st_size));
}

}  // namespace sysio
