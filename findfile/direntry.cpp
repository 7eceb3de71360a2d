/*
 * Lists a folder in sorted order and turns its entries into search records or open files. OpenAt
 * has to succeed first, because the other methods look names up relative to the descriptor it
 * keeps. Describe works by name and follows links, while OpenListedFile opens the file and
 * describes what it opened; both build the record in FillRecord.
 */
#include "findfile/direntry.h"

#include "findfile/filetime.h"
#include "findfile/matching.h"
#include "sysio/fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace findfile {

TFolderListing::~TFolderListing()
{
    Close();
}

void TFolderListing::Close()
{
    TakeFolder();
}

// Hands the folder's descriptor to the caller and drops the names, so nothing can be looked up
// here until the next OpenAt.
UniqueFd TFolderListing::TakeFolder()
{
    entries_.clear();
    entries_.shrink_to_fit();
    return std::move(fd_);
}

// False means that the folder could not be opened or examined. A read that fails midway still
// returns true with error_ set, so true alone does not promise a whole listing. DirFd must not be
// this listing's own descriptor, which Close gives up before the open.
bool TFolderListing::OpenAt(int DirFd, const char* Path)
{
    Close();
    error_ = 0;
    UniqueFd folder(::openat(DirFd, Path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
            // Records vary in length. Stepping on before the name test keeps the continue below
            // from meeting the same record again.
            at += d->d_reclen;
            const char* name = d->d_name;
            // Drops exactly "." and "..", which would lead a search back into itself or up to the
            // parent; ".git" and "..." stay.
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
    // A FIFO gets faSysFile and so fails IsRegularEntry; a dangling link gets faArchive and
    // passes.
    if (S_ISDIR(sx.stx_mode))
        attr |= faDirectory;
    else if (S_ISREG(sx.stx_mode) || danglingLink)
        attr |= faArchive;
    else
        attr |= faSysFile;
    // Read-only means that nobody has a write bit: mode 0444 counts, 0464 does not. Whether this
    // process may write is not asked.
    if ((sx.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attr |= faReadOnly;
    if (name[0] == '.')
        attr |= faHidden;

    Rec.Name = name;
    Rec.Attr = attr;
    Rec.Size = sx.stx_size;
    Rec.LastWriteTime = UnixTimeToFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    Rec.LastAccessTime = UnixTimeToFileTime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    // Not every file system records a birth time; the mask tells whether one came back.
    Rec.CreationTime = (sx.stx_mask & STATX_BTIME)
                           ? UnixTimeToFileTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                           : Rec.LastWriteTime;
    Rec.Time = PackLocalDosTime(static_cast<std::time_t>(sx.stx_mtime.tv_sec));
}

}  // namespace

// Returns false with Rec untouched when the entry cannot be examined, for instance when it was
// deleted after the listing.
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

// Takes only entries listed as regular files; one of unknown type gives an empty result, as a link
// does. OpenError is written only on a failure worth reporting, so the caller sets its starting
// value.
UniqueFd TFolderListing::OpenListedFile(const Entry& entry, TSearchRec& Rec, int* OpenError) const
{
    if (entry.Type != DT_REG)
        return {};
    // Without blocking: should a FIFO or a device have taken the file's place since the
    // folder was read, the open must neither wait nor do anything.
    UniqueFd file(::openat(fd_.get(), entry.Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    // A file that has vanished, or a link now in its place (ELOOP through O_NOFOLLOW), is not
    // reported as an error.
    if (!file && OpenError && errno != ENOENT && errno != ELOOP)
        *OpenError = errno;
    struct statx sx {};
    // The record is read from the open descriptor, so it describes the very file returned even if
    // the name has since changed hands.
    if (!file || ::statx(file.get(), "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, kWantedStat, &sx) != 0 ||
        !S_ISREG(sx.stx_mode))
        return {};
    FillRecord(entry.Name, sx, false, Rec);
    return file;
}

// Unlike OpenListedFile this follows links. An empty result with OpenError 0 means that the target
// is gone, loops or is no regular file.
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
    // The listed type spares a stat for plain files; a link or an unknown type needs one, which
    // follows the link to its target.
    if (entry.Type != DT_DIR && entry.Type != DT_LNK && entry.Type != DT_UNKNOWN)
        return false;
    struct stat st {};
    if (::fstatat(fd_.get(), entry.Name.c_str(), &st, 0) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // The same device and inode pair as OpenAt keeps in identity_, so the two can be compared.
    Id = {st.st_dev, st.st_ino};
    return true;
}

}  // namespace findfile
