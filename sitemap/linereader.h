// Reads a text file line by line. A line ends at LF or CR LF; the line end is not part of
// the text. Failures raise a FileError naming the file.
#pragma once

#include "sysio/uniquefd.h"

#include <cstddef>
#include <string>

namespace sitemap {

class LineReader {
public:
    explicit LineReader(const std::string& path);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line into `line`; false at the end of the file (a last line without a
    // line end still counts, an empty remainder after the last line end does not).
    bool ReadLine(std::string& line);

private:
    bool Fill();

    sysio::UniqueFd fd_;
    std::string path_;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool eof_ = false;
};

// Whether path names an existing regular file (symbolic links followed). False for folders,
// devices, FIFOs and an empty path, so nothing is opened that could block or is no page.
bool IsExistingFile(const std::string& path);

}  // namespace sitemap
