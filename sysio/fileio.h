// Reading and writing open files and opening pages for reading: the system calls with their
// retry after a signal, in one place.
#pragma once

#include "sysio/uniquefd.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace sysio {

// Runs a system call again while it fails because a signal came in; returns its last result.
template <typename Call>
auto RetryOnSignal(Call call)
{
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// One read of up to size bytes; 0 at the end of the file, -1 with errno on failure.
ssize_t ReadSome(int fd, void* buffer, std::size_t size);

// Up to size bytes from offset on, fewer only where the file ends: how many, or -1 with errno
// on failure.
ssize_t ReadUpTo(int fd, void* buffer, std::size_t size, off_t offset);

// Exactly size bytes from offset on; false with errno on failure, and false at an earlier end.
bool ReadAt(int fd, void* buffer, std::size_t size, off_t offset);

// Writes all of bytes; false with errno on failure, when written (if asked) says how many went.
// A non-blocking descriptor that is full is waited on until it takes more, or a stop is asked
// for (sysio/stopwaits.h): then false with EINTR.
bool WriteAll(int fd, std::string_view bytes, std::size_t* written = nullptr);

// The whole content of an open file; throws IoError("Cannot read", path). expectedSize, when
// known, spares growing the text on the way.
std::string ReadToEnd(int fd, const std::string& path, std::size_t expectedSize = 0);

// A regular file open for reading, and its size when it was opened.
struct RegularFile {
    UniqueFd fd;
    std::uint64_t size = 0;
    explicit operator bool() const { return static_cast<bool>(fd); }
};

enum class LookFirst { No, Yes };

// Opens path for reading when it is an existing regular file (links followed), without waiting
// on a FIFO and without taking a terminal. Gives no file when path is missing or anything but a
// regular file; a regular file that cannot be opened throws IoError("Cannot open", path).
// LookFirst::Yes looks before opening, so that a device is never opened at all; No spares that
// look where one path lookup counts and the file is known to be what a search listed.
RegularFile OpenRegularFile(const std::string& path, LookFirst look = LookFirst::Yes);

// The file's bytes, or nothing when it does not exist. IoError when it exists but cannot be
// read, and when it is not a regular file (a link to one is fine): a FIFO is never waited on.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace sysio
