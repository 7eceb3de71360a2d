// Directory entries as the search sees them: one folder's listing, read once and sorted, and
// the record of one entry (attribute word, times, size). Only the system calls live here; the
// mask rules and the name order are matching's, the time conversions filetime's.
#pragma once

#include "findfile/criteria.h"
#include "sysio/uniquefd.h"

#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace findfile {

using sysio::UniqueFd;

// One directory entry, as the search reports it.
struct TSearchRec {
    std::string Name;            // without path
    std::uint32_t Attr = 0;      // faReadOnly, faHidden, faSysFile, faDirectory, faArchive
    std::uint64_t Size = 0;
    std::int32_t Time = 0;       // last write, packed local date (high word) and time (low word)
    TFileTime CreationTime = 0;  // UTC
    TFileTime LastAccessTime = 0;
    TFileTime LastWriteTime = 0;
};

// Identity of a folder on disk, used to keep the walk out of symlink loops.
struct FolderId {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const FolderId&) const = default;
};

struct FolderIdHash {
    std::size_t operator()(const FolderId& Id) const noexcept
    {
        // Inodes tell folders apart; the device only mixes in for the rare two file systems.
        return std::hash<ino_t>()(Id.Inode) ^ (std::hash<dev_t>()(Id.Device) * 0x9e3779b97f4a7c15ULL);
    }
};

// The entries of one folder, read once when opened and kept in name order. The folder
// stays open until the listing is destroyed, so entries are described relative to it.
class TFolderListing {
public:
    struct Entry {
        std::string Name;
        unsigned char Type;  // d_type of the directory entry
    };

    TFolderListing() = default;
    TFolderListing(const TFolderListing&) = delete;
    TFolderListing& operator=(const TFolderListing&) = delete;
    ~TFolderListing();

    // Reads Folder; false when it cannot be opened (missing, no access, not a folder).
    bool Open(const std::string& Folder) { return OpenAt(AT_FDCWD, Folder); }
    // The same for Path taken relative to the open folder DirFd, so that a folder deeper than
    // any path the system takes whole can still be reached.
    bool OpenAt(int DirFd, const char* Path);
    bool OpenAt(int DirFd, const std::string& Path) { return OpenAt(DirFd, Path.c_str()); }
    // Why the last Open failed, or why its reading stopped short (the entries listed by then
    // are kept): an errno value; 0 when the folder was read whole.
    int Error() const { return error_; }

    // Lets the folder go and forgets its entries.
    void Close();
    // Forgets the entries and hands over the open folder, for opening its subfolders by name.
    UniqueFd TakeFolder();
    // Hands over the entries; the folder stays open.
    std::vector<Entry> TakeEntries() { return std::move(entries_); }

    const std::vector<Entry>& Entries() const { return entries_; }
    const FolderId& Identity() const { return identity_; }

    // Fills Rec for the entry; false when it vanished since the folder was read.
    bool Describe(const Entry& entry, TSearchRec& Rec) const;

    // Opens a file that the folder listed as a regular file, for reading, and fills Rec from
    // the open file. Returns no descriptor for any other entry and when the open fails or
    // finds no regular file: Describe tells those apart. A failed open leaves its errno in
    // OpenError.
    UniqueFd OpenListedFile(const Entry& entry, TSearchRec& Rec, int* OpenError = nullptr) const;

    // Opens the entry for reading, symbolic links followed, when it is a regular file; no
    // descriptor otherwise. A failed open leaves its errno in OpenError; a file that is not
    // there (gone, or a link to nothing) leaves 0.
    UniqueFd OpenForReading(const Entry& entry, int& OpenError) const;

    // Whether the entry is a folder (symlinks followed); its identity goes to Id.
    bool IsFolder(const Entry& entry, FolderId& Id) const;

private:
    UniqueFd fd_;
    FolderId identity_;
    std::vector<Entry> entries_;
    int error_ = 0;
};

}  // namespace findfile
