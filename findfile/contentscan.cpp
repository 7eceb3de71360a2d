#include "contentscan.h"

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

[[noreturn]] void ThrowErrno(int error, const std::string& fileName)
{
    throw std::system_error(error, std::generic_category(), fileName);
}

// A descriptor open for reading on a regular file, with the size it had when opened.
class RegularFile {
public:
    explicit RegularFile(const std::string& fileName)
    {
        // Look before opening: opening a FIFO or a device can block or have side effects.
        struct stat st {};
        if (::stat(fileName.c_str(), &st) != 0)
            ThrowErrno(errno, fileName);
        if (!S_ISREG(st.st_mode))
            ThrowErrno(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, fileName);

        // O_NONBLOCK keeps a FIFO swapped in after the look from blocking the open.
        fd_ = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0)
            ThrowErrno(errno, fileName);
        if (::fstat(fd_, &st) != 0) {
            const int error = errno;
            ::close(fd_);
            ThrowErrno(error, fileName);
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(fd_);
            ThrowErrno(EINVAL, fileName);
        }
        size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~RegularFile() { ::close(fd_); }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    std::uint64_t size() const { return size_; }

    // Reads up to `wanted` bytes; fewer only at the end of the file.
    // Returns the count and whether the end of the file was reached.
    std::pair<std::size_t, bool> ReadBlock(std::uint8_t* into, std::size_t wanted, const std::string& fileName)
    {
        std::size_t got = 0;
        while (got < wanted) {
            const ssize_t n = ::read(fd_, into + got, wanted - got);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                ThrowErrno(errno, fileName);
            }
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
    int fd_ = -1;
    std::uint64_t size_ = 0;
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

// The folded phrase with what the scan needs to find and confirm candidates quickly.
class Pattern {
public:
    Pattern(const std::string& phrase, const ByteTable& table, bool wholeWord)
        : bytes_(reinterpret_cast<const std::uint8_t*>(phrase.data())), length_(phrase.size()),
          table_(table), wholeWord_(wholeWord), identity_(&table == &IdentityTable)
    {
        // The raw bytes that fold to the first byte of the phrase: the candidates' first bytes.
        for (unsigned b = 0; b < 256; ++b) {
            if (table[b] != bytes_[0])
                continue;
            if (firstCount_ < 2)
                first_[firstCount_] = static_cast<std::uint8_t>(b);
            ++firstCount_;
        }
    }

    std::size_t length() const { return length_; }
    bool wholeWord() const { return wholeWord_; }

    // Whether a match starts at one of data[0, limit). data holds `len` bytes, `prev` is the raw
    // byte before data[0]; a match may end at data + len only when that is the end of the file.
    bool FindIn(const std::uint8_t* data, std::size_t len, std::size_t limit, std::uint8_t prev) const
    {
        const auto accept = [&](const std::uint8_t* k) { return Confirms(data, len, k, prev); };
        const std::uint8_t* end = data + limit;
        switch (firstCount_) {
        case 0:
            return false;
        case 1:
            for (auto* k = Find(data, end, first_[0]); k != end; k = Find(k + 1, end, first_[0]))
                if (accept(k))
                    return true;
            return false;
        case 2: {
            // Both cases of a letter: step through the nearer of the two next occurrences.
            auto* a = Find(data, end, first_[0]);
            auto* b = Find(data, end, first_[1]);
            while (a != end || b != end) {
                if (a < b) {
                    if (accept(a))
                        return true;
                    a = Find(a + 1, end, first_[0]);
                } else {
                    if (accept(b))
                        return true;
                    b = Find(b + 1, end, first_[1]);
                }
            }
            return false;
        }
        default:
            for (auto* k = data; k != end; ++k)
                if (table_[*k] == bytes_[0] && accept(k))
                    return true;
            return false;
        }
    }

private:
    static const std::uint8_t* Find(const std::uint8_t* from, const std::uint8_t* end, std::uint8_t b)
    {
        const void* hit = std::memchr(from, b, static_cast<std::size_t>(end - from));
        return hit ? static_cast<const std::uint8_t*>(hit) : end;
    }

    // The candidate at k has the right first byte; check the rest and the word edges.
    bool Confirms(const std::uint8_t* data, std::size_t len, const std::uint8_t* k, std::uint8_t prev) const
    {
        if (wholeWord_ && !Delimiters.contains(k == data ? prev : k[-1]))
            return false;
        if (identity_) {
            if (std::memcmp(k + 1, bytes_ + 1, length_ - 1) != 0)
                return false;
        } else {
            for (std::size_t i = 1; i < length_; ++i)
                if (table_[k[i]] != bytes_[i])
                    return false;
        }
        if (!wholeWord_)
            return true;
        const std::uint8_t* after = k + length_;
        return after == data + len || Delimiters.contains(*after);
    }

    const std::uint8_t* bytes_;
    std::size_t length_;
    const ByteTable& table_;
    bool wholeWord_;
    bool identity_;
    std::uint8_t first_[2]{};
    int firstCount_ = 0;
};

}  // namespace

bool SearchInFile(const std::string& FileName, const std::string& Phrase, const ByteTable& CaseTable,
                  bool WholeWord)
{
    if (Phrase.empty())
        throw std::invalid_argument("empty search phrase");
    const Pattern pattern(Phrase, CaseTable, WholeWord);

    RegularFile file(FileName);
    if (file.size() < pattern.length())
        return false;  // too short to hold the phrase: not read at all

    // Blocks are read behind the bytes carried over from the block before: the tail whose
    // candidates need bytes of the next block (one more with WholeWord, for the byte after).
    ScanBuffer buffer(kScanBlockSize + pattern.length());
    std::uint8_t* data = buffer.data();
    const std::size_t afterByte = WholeWord ? 1 : 0;
    std::size_t len = 0;
    std::uint8_t prev = 0;  // the start of the file counts as a delimiter

    for (;;) {
        const auto [got, atEnd] = file.ReadBlock(data + len, kScanBlockSize, FileName);
        len += got;
        // Bytes that a candidate needs from its start before it can be decided here.
        const std::size_t needed = pattern.length() + (atEnd ? 0 : afterByte);
        if (len >= needed) {
            const std::size_t limit = len - needed + 1;
            if (pattern.FindIn(data, len, limit, prev))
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
