// Reads a file that a search listed from its start, in as few system calls as a page allows:
// one open, one read for a file smaller than the piece asked, one close.
#pragma once

#include "sysio/uniquefd.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace sysio {

// Opens path, of any length (PathSteps), for reading without a look first, without waiting on
// a FIFO (O_NONBLOCK) and without taking a terminal. No descriptor when path is missing; IoError("Cannot open", path)
// when an existing regular file cannot be opened (anything else that cannot be opened counts
// as missing).
UniqueFd OpenForReading(const std::string& path);

class FileReader {
public:
    // OpenForReading(path): not open when path is missing.
    explicit FileReader(const std::string& path);

    explicit operator bool() const { return static_cast<bool>(fd_); }

    // Up to size bytes from where the last read ended; 0 at the end. Nothing when the file is
    // no regular file. Reads at an offset, so a FIFO, socket or terminal refuses the first read
    // and loses no byte; a first read that fills the buffer is followed by a look at the file,
    // so only a regular file is ever read past its first piece. A regular file gives less than
    // asked only at its end, so such a read ends the file without another call.
    // IoError("Cannot read", path) when a regular file cannot be read.
    std::optional<std::size_t> Read(char* buffer, std::size_t size);

private:
    // Whether the open file is a regular file, by one look at it.
    bool IsRegular() const;

    UniqueFd fd_;
    std::string path_;
    std::uint64_t offset_ = 0;
    bool regular_ = false;  // looked at and found regular
    bool atEnd_ = false;
};

}  // namespace sysio
