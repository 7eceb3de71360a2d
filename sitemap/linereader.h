// Reads a text file line by line. A line ends at LF or CR LF; the line end is not part of
// the text. Failures raise a FileError naming the file.
#pragma once

#include "sysio/uniquefd.h"

#include <cstddef>
#include <string>

namespace sitemap {

class LineReader {
public:
    static constexpr std::size_t kWholeLines = static_cast<std::size_t>(-1);

    explicit LineReader(const std::string& path);
    // Reads from fd, which it closes in the end; path names the file in errors. A line longer
    // than maxLine bytes is cut there and the rest of it skipped, so memory stays bounded
    // however long a line the file holds.
    LineReader(int fd, std::string path, std::size_t maxLine = kWholeLines);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line into `line`; false at the end of the file (a last line without a
    // line end still counts, an empty remainder after the last line end does not).
    bool ReadLine(std::string& line);

private:
    bool Fill();
    // Drops the rest of a cut line, up to and including its line end.
    bool SkipRestOfLine();

    sysio::UniqueFd fd_;
    std::string path_;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool eof_ = false;
    std::size_t maxLine_ = kWholeLines;
    bool skipping_ = false;  // the last line was cut: its rest comes first
};

// Whether path names an existing regular file (symbolic links followed). False for folders,
// devices, FIFOs and an empty path, so nothing is opened that could block or is no page.
bool IsExistingFile(const std::string& path);

}  // namespace sitemap
