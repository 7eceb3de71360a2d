#include "findfile/direntry.h"

#include "sysio/fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace findfile {

namespace {

constexpr unsigned char UpperAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// The set of name positions reached after a prefix of the mask, one flag per position.
// Names are short (NAME_MAX is 255), so the flags live on the stack unless a caller
// passes something longer.
class PositionSet {
public:
    explicit PositionSet(std::size_t size) : size_(size)
    {
        if (size_ > kInline)
            heap_.resize(size_);
        clear();
    }
    unsigned char* data() { return heap_.empty() ? inline_ : heap_.data(); }
    void clear() { std::memset(data(), 0, size_); }

private:
    static constexpr std::size_t kInline = 512;
    std::size_t size_;
    unsigned char inline_[kInline];
    std::vector<unsigned char> heap_;
};

bool MatchesWholeMask(std::string_view name, std::string_view mask)
{
    const std::size_t n = name.size();
    PositionSet a(n + 1), b(n + 1);
    unsigned char* cur = a.data();
    unsigned char* next = b.data();
    cur[0] = 1;
    std::size_t lo = 0, hi = 0;  // every set flag of cur lies in [lo, hi]

    for (std::size_t i = 0; i < mask.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(mask[i]);
        std::memset(next + lo, 0, std::min(hi + 2, n + 1) - lo);
        std::size_t nlo = n + 1, nhi = 0;
        auto mark = [&](std::size_t p) {
            next[p] = 1;
            nlo = std::min(nlo, p);
            nhi = std::max(nhi, p);
        };
        if (c == '*') {
            std::size_t first = lo;
            while (!cur[first])
                ++first;
            std::memset(next + first, 1, n + 1 - first);
            nlo = first;
            nhi = n;
        } else if (c == '?') {
            std::size_t j = i;
            while (j < mask.size() && mask[j] == '?')
                ++j;
            const bool mayTakeNone = j == mask.size() || mask[j] == '.';
            for (std::size_t p = lo; p <= hi; ++p) {
                if (!cur[p])
                    continue;
                if (mayTakeNone)
                    mark(p);
                if (p < n)
                    mark(p + 1);
            }
        } else {
            const unsigned char want = UpperAscii(c);
            for (std::size_t p = lo; p <= hi && p < n; ++p)
                if (cur[p] && UpperAscii(static_cast<unsigned char>(name[p])) == want)
                    mark(p + 1);
        }
        if (nlo > nhi)
            return false;
        std::swap(cur, next);
        // Flags of cur outside [nlo, nhi] may be stale; the loop only reads inside.
        lo = nlo;
        hi = nhi;
    }
    return hi == n && cur[n];
}

constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;

}  // namespace

bool EnumMaskMatches(std::string_view Name, std::string_view Mask)
{
    if (MatchesWholeMask(Name, Mask))
        return true;
    const bool endsInDotStar = Mask.size() >= 2 && Mask.substr(Mask.size() - 2) == ".*";
    return endsInDotStar && Name.find('.') == std::string_view::npos &&
           MatchesWholeMask(Name, Mask.substr(0, Mask.size() - 2));
}

bool ListingNameLess(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = UpperAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = UpperAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;  // std::string_view compares bytes as unsigned char
}

TFileTime UnixTimeToFileTime(std::int64_t seconds, std::int64_t nanoseconds)
{
    return (seconds + kSecondsFrom1601To1970) * 10'000'000 + nanoseconds / 100;
}

std::int64_t FileTimeToUnixSeconds(TFileTime time)
{
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    std::int64_t seconds = time / kTicksPerSecond;
    if (time % kTicksPerSecond < 0)
        --seconds;
    return seconds - kSecondsFrom1601To1970;
}

std::int32_t PackLocalDosTime(std::time_t seconds)
{
    std::tm t{};
    if (!localtime_r(&seconds, &t))
        return (1 << 5 | 1) << 16;  // 1980-01-01 00:00:00, the first packable stamp
    const int year = t.tm_year + 1900;
    // The packed form holds the years 1980 to 2107 only; stamps outside are pinned to the ends.
    if (year < 1980)
        return (1 << 5 | 1) << 16;
    if (year > 2107)
        return static_cast<std::int32_t>((127u << 25 | 12u << 21 | 31u << 16) | (23u << 11 | 59u << 5 | 29u));
    const std::uint32_t date = static_cast<std::uint32_t>((year - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    const std::uint32_t time = static_cast<std::uint32_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    return static_cast<std::int32_t>(date << 16 | time);
}

TFolderListing::~TFolderListing()
{
    Close();
}

void TFolderListing::Close()
{
    TakeFolder();
}

UniqueFd TFolderListing::TakeFolder()
{
    entries_.clear();
    entries_.shrink_to_fit();
    return std::move(fd_);
}

bool TFolderListing::OpenAt(int DirFd, const std::string& Path)
{
    Close();
    error_ = 0;
    UniqueFd folder(::openat(DirFd, Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!folder || ::fstat(folder.get(), &st) != 0) {
        error_ = errno;
        return false;
    }
    fd_ = std::move(folder);
    const int fd = fd_.get();
    identity_ = {st.st_dev, st.st_ino};
    entries_.clear();
    // The raw directory reads on the one descriptor that later serves fstatat: a stream
    // over a duplicate would cost three more calls per folder.
    alignas(struct dirent64) char buffer[32 * 1024];
    for (;;) {
        const ssize_t n = sysio::RetryOnSignal([&] { return ::getdents64(fd, buffer, sizeof buffer); });
        if (n < 0)
            error_ = errno;  // keep what was listed, and say the listing is not whole
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* d = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += d->d_reclen;
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            entries_.push_back({name, d->d_type});
        }
    }
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& x, const Entry& y) { return ListingNameLess(x.Name, y.Name); });
    return true;
}

namespace {

constexpr unsigned kWantedStat = STATX_BASIC_STATS | STATX_BTIME;

void FillRecord(const std::string& name, const struct statx& sx, bool danglingLink, TSearchRec& Rec)
{
    std::uint32_t attr = 0;
    if (S_ISDIR(sx.stx_mode))
        attr |= faDirectory;
    else if (S_ISREG(sx.stx_mode) || danglingLink)
        attr |= faArchive;
    else
        attr |= faSysFile;
    if ((sx.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attr |= faReadOnly;
    if (name[0] == '.')
        attr |= faHidden;

    Rec.Name = name;
    Rec.Attr = attr;
    Rec.Size = sx.stx_size;
    Rec.LastWriteTime = UnixTimeToFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    Rec.LastAccessTime = UnixTimeToFileTime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    Rec.CreationTime = (sx.stx_mask & STATX_BTIME)
                           ? UnixTimeToFileTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                           : Rec.LastWriteTime;
    Rec.Time = PackLocalDosTime(static_cast<std::time_t>(sx.stx_mtime.tv_sec));
}

}  // namespace

bool TFolderListing::Describe(const Entry& entry, TSearchRec& Rec) const
{
    struct statx sx {};
    bool danglingLink = false;
    if (::statx(fd_.get(), entry.Name.c_str(), AT_STATX_SYNC_AS_STAT, kWantedStat, &sx) != 0) {
        // A link to nothing, or a link loop, still names an entry: it is taken as a plain file.
        if ((errno != ENOENT && errno != ELOOP) ||
            ::statx(fd_.get(), entry.Name.c_str(), AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, kWantedStat, &sx) != 0 ||
            !S_ISLNK(sx.stx_mode))
            return false;
        danglingLink = true;
    }
    FillRecord(entry.Name, sx, danglingLink, Rec);
    return true;
}

UniqueFd TFolderListing::OpenListedFile(const Entry& entry, TSearchRec& Rec, int* OpenError) const
{
    if (entry.Type != DT_REG)
        return {};
    // Without blocking: should a FIFO or a device have taken the file's place since the
    // folder was read, the open must neither wait nor do anything.
    UniqueFd file(::openat(fd_.get(), entry.Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    if (!file && OpenError && errno != ENOENT && errno != ELOOP)
        *OpenError = errno;
    struct statx sx {};
    if (!file || ::statx(file.get(), "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, kWantedStat, &sx) != 0 ||
        !S_ISREG(sx.stx_mode))
        return {};
    FillRecord(entry.Name, sx, false, Rec);
    return file;
}

UniqueFd TFolderListing::OpenForReading(const Entry& entry, int& OpenError) const
{
    OpenError = 0;
    UniqueFd file(::openat(fd_.get(), entry.Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file) {
        if (errno != ENOENT && errno != ELOOP)
            OpenError = errno;
        return {};
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return file;
}

bool TFolderListing::IsFolder(const Entry& entry, FolderId& Id) const
{
    if (entry.Type != DT_DIR && entry.Type != DT_LNK && entry.Type != DT_UNKNOWN)
        return false;
    struct stat st {};
    if (::fstatat(fd_.get(), entry.Name.c_str(), &st, 0) != 0 || !S_ISDIR(st.st_mode))
        return false;
    Id = {st.st_dev, st.st_ino};
    return true;
}

}  // namespace findfile
