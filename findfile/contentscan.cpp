#include "findfile/contentscan.h"

#include "sysio/fileio.h"
#include "sysio/ioerror.h"
#include "findfile/phrasefinder.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace findfile {

namespace {

// Reads an open file block by block, up to its end.
class BlockReader {
public:
    BlockReader(int fd, std::uint64_t size, const std::string& fileName) : fd_(fd), size_(size), fileName_(fileName) {}

    // Reads up to `wanted` bytes; fewer only at the end of the file.
    // Returns the count and whether the end of the file was reached.
    std::pair<std::size_t, bool> ReadBlock(std::uint8_t* into, std::size_t wanted)
    {
        std::size_t got = 0;
        while (got < wanted) {
            const ssize_t n = sysio::ReadSome(fd_, into + got, wanted - got);
            if (n < 0)
                throw sysio::IoError("Cannot read", fileName_, errno);
            if (n == 0)
                return {got, true};
            got += static_cast<std::size_t>(n);
            consumed_ += static_cast<std::uint64_t>(n);
            // A short read that reaches the known size is the end: spare the extra read.
            if (got < wanted && consumed_ >= size_)
                return {got, true};
        }
        return {got, false};
    }

private:
    int fd_;
    std::uint64_t size_;
    const std::string& fileName_;
    std::uint64_t consumed_ = 0;
};

// Scratch memory for the scan, kept per thread so a search of many small files does not
// allocate per file. Only the usual size is kept; a long phrase gets memory of its own.
class ScanBuffer {
public:
    explicit ScanBuffer(std::size_t size)
    {
        if (size <= kKeptSize) {
            thread_local std::unique_ptr<std::uint8_t[]> kept;
            if (!kept)
                kept.reset(new std::uint8_t[kKeptSize]);
            data_ = kept.get();
        } else {
            own_.reset(new std::uint8_t[size]);
            data_ = own_.get();
        }
    }
    std::uint8_t* data() const { return data_; }

private:
    static constexpr std::size_t kKeptSize = 2 * kScanBlockSize;
    std::unique_ptr<std::uint8_t[]> own_;
    std::uint8_t* data_ = nullptr;
};

}  // namespace

bool SearchInFile(const std::string& FileName, const std::string& Phrase, const ByteTable& CaseTable,
                  bool WholeWord, bool KnownRegular)
{
    if (Phrase.empty())
        throw std::invalid_argument("empty search phrase");
    return SearchInFile(FileName, PhraseFinder(Phrase, CaseTable, WholeWord), KnownRegular);
}

bool SearchInFile(const std::string& FileName, const PhraseFinder& Finder, bool KnownRegular)
{
    const sysio::RegularFile file =
        sysio::OpenRegularFile(FileName, KnownRegular ? sysio::LookFirst::No : sysio::LookFirst::Yes);
    if (!file)  // missing, or no regular file: a FIFO or a device is never read
        throw sysio::IoError("Cannot read", FileName, EINVAL);
    return SearchInOpenFile(file.fd.get(), file.size, Finder, FileName);
}

bool SearchInOpenFile(int Fd, std::uint64_t Size, const PhraseFinder& Finder, const std::string& FileName)
{
    if (Size < Finder.length())
        return false;  // too short to hold the phrase: not read at all

    // Blocks are read behind the bytes carried over from the block before: the tail whose
    // candidates need bytes of the next block (one more with WholeWord, for the byte after).
    BlockReader file(Fd, Size, FileName);
    ScanBuffer buffer(kScanBlockSize + Finder.length());
    std::uint8_t* data = buffer.data();
    const std::size_t afterByte = Finder.wholeWord() ? 1 : 0;
    std::size_t len = 0;
    std::uint8_t prev = 0;  // the start of the file counts as a delimiter

    for (;;) {
        const auto [got, atEnd] = file.ReadBlock(data + len, kScanBlockSize);
        len += got;
        // Bytes that a candidate needs from its start before it can be decided here.
        const std::size_t needed = Finder.length() + (atEnd ? 0 : afterByte);
        if (len >= needed) {
            const std::size_t limit = len - needed + 1;
            if (Finder.FindIn(data, len, limit, prev))
                return true;
            if (!atEnd) {
                prev = data[limit - 1];
                std::memmove(data, data + limit, len - limit);
                len -= limit;
            }
        }
        if (atEnd)
            return false;
    }
}

}  // namespace findfile
