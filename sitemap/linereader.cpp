/*
 * Reads a file in chunks of 64 KiB and cuts lines out of a buffer. The unread text is buffer_ from
 * pos_ on; ReadLine moves pos_ past each line, and Fill drops what lies before pos_ and appends
 * the next chunk.
 */
#include "sitemap/linereader.h"

#include "sitemap/fileerror.h"
#include "sysio/fileio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sitemap {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

LineReader::LineReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), path_(path)
{
    if (!fd_)
        throw FileError("Cannot open", path, errno);
}

LineReader::~LineReader() = default;

bool LineReader::Fill()
{
    if (eof_)
        return false;
    // Moves the unread text to the front, so offsets taken before this call no longer hold.
    buffer_.erase(0, pos_);
    pos_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    const ssize_t n = sysio::ReadSome(fd_.get(), buffer_.data() + old, kChunk);
    if (n < 0) {
        // errno is saved before resize can change it, and the unread text is restored before the
        // throw.
        const int error = errno;
        buffer_.resize(old);
        throw FileError("Cannot read", path_, error);
    }
    buffer_.resize(old + static_cast<std::size_t>(n));
    if (n == 0)
        eof_ = true;
    return n > 0;
}

bool LineReader::ReadLine(std::string& line)
{
    std::size_t searchFrom = pos_;
    for (;;) {
        const void* lf = std::memchr(buffer_.data() + searchFrom, '\n', buffer_.size() - searchFrom);
        if (lf) {
            const auto end = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.data());
            std::size_t textEnd = end;
            // Without the first test, an empty line at the start of the buffer would make this
            // read before its first byte.
            if (textEnd > pos_ && buffer_[textEnd - 1] == '\r')
                --textEnd;
            line.assign(buffer_, pos_, textEnd - pos_);
            pos_ = end + 1;
            return true;
        }
        // Counted from pos_ because Fill shifts the buffer. For a line of 70000 bytes whose first
        // 65536 have been searched, the next search starts at 65536 and not at the line's
        // beginning.
        const std::size_t scanned = buffer_.size() - pos_;
        if (!Fill()) {
            if (pos_ >= buffer_.size())
                return false;
            // The last line has no line end.
            std::size_t textEnd = buffer_.size();
            if (buffer_[textEnd - 1] == '\r')
                --textEnd;  // a CR before the end of the file still ends the line
            line.assign(buffer_, pos_, textEnd - pos_);
            pos_ = buffer_.size();
            return true;
        }
        searchFrom = pos_ + scanned;
    }
}

bool IsExistingFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace sitemap
