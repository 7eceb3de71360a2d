#include "sitemap/maplock.h"

#include "sitemap/fileerror.h"
#include "sysio/fileio.h"
#include "sysio/replacefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sitemap {

namespace {

// Of a map's name, as much as leaves room for "." and ".lock" in a name of at most 255 bytes.
constexpr std::size_t kMaxLockedName = 249;

// The record is a few folder names; anything longer is no record of ours.
constexpr std::size_t kMaxRecordBytes = 64 * 1024;

// Fields separated by NUL, which no file name holds: the tag, then each folder.
std::vector<std::string> ReadRecord(int fd)
{
    std::string bytes(kMaxRecordBytes, '\0');
    const ssize_t n = sysio::RetryOnSignal([&] { return ::pread(fd, bytes.data(), bytes.size(), 0); });
    std::vector<std::string> fields;
    if (n <= 0 || static_cast<std::size_t>(n) == bytes.size())
        return fields;
    bytes.resize(static_cast<std::size_t>(n));
    for (std::size_t from = 0; from < bytes.size();) {
        const std::size_t nul = std::min(bytes.find('\0', from), bytes.size());
        fields.push_back(bytes.substr(from, nul - from));
        from = nul + 1;
    }
    return fields;
}

void WriteRecord(int fd, const std::vector<std::string>& fields)
{
    std::string bytes;
    for (const std::string& field : fields) {
        bytes += field;
        bytes += '\0';
    }
    // The lock stands whether or not the record is written; without it nothing is removed later.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t ignored = ::pwrite(fd, bytes.data(), bytes.size(), 0);
    }
}

// The temporary files of the run tagged tag in folder: only names of their shape, regular files.
std::vector<std::string> RemoveTemporaries(const std::string& folder, const std::string& tag)
{
    std::vector<std::string> removed;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return removed;
    const std::string base = folder.ends_with('/') ? folder : folder + "/";
    while (const dirent* entry = ::readdir(dir)) {
        if (sysio::TemporaryTagOf(entry->d_name) != tag)
            continue;
        const std::string path = base + entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            removed.push_back(path);
    }
    ::closedir(dir);
    return removed;
}

// Whether fd is still the file at path: a run that let the lock go removed it, and the next
// one makes another.
bool StillAt(int fd, const std::string& path)
{
    struct stat held {}, there {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &there) == 0 && held.st_dev == there.st_dev &&
           held.st_ino == there.st_ino;
}

}  // namespace

std::string MapLockPath(const std::string& mapFile)
{
    const std::size_t slash = mapFile.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string name = mapFile.substr(nameStart);
    // A map whose name is as long as names may be still gets a lock: its name cut, and told
    // from the other names so cut by their hash (FNV-1a).
    if (name.size() > kMaxLockedName) {
        std::uint64_t hash = 14695981039346656037ull;
        for (const unsigned char c : name)
            hash = (hash ^ c) * 1099511628211ull;
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
        name = name.substr(0, kMaxLockedName - 17) + "-" + digits;
    }
    return mapFile.substr(0, nameStart) + "." + name + ".lock";
}

std::optional<MapLock> MapLock::Take(const std::string& mapFile, Mode mode, bool wait,
                                     const std::function<void()>& onWait)
{
    const std::string path = MapLockPath(mapFile);
    const bool writing = mode == Mode::Write;
    // A map written into a FIFO or a device has nothing of it beside it to mix.
    struct stat map {};
    if (::stat(mapFile.c_str(), &map) == 0 && !S_ISREG(map.st_mode))
        return MapLock(path, {}, mode);
    bool told = false;
    for (;;) {
        // Never through a link: the lock file is written to, and must be ours.
        const int flags = (writing ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
        sysio::UniqueFd fd(sysio::RetryOnSignal([&] { return ::open(path.c_str(), flags, 0666); }));
        // No folder to hold the lock, or none this run may write to: the map cannot be written
        // there either, and says so itself.
        if (!fd && (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == EROFS))
            return MapLock(path, {}, mode);
        struct stat st {};
        if (!fd || ::fstat(fd.get(), &st) != 0)
            throw FileError("Cannot create", path, errno);
        if (!S_ISREG(st.st_mode))
            throw FileError("Cannot lock", path, EINVAL);
        const int kind = writing ? LOCK_EX : LOCK_SH;
        if (::flock(fd.get(), kind | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK)
                throw FileError("Cannot lock", path, errno);
            if (!wait)
                return std::nullopt;
            if (!told && onWait)
                onWait();
            told = true;
            if (sysio::RetryOnSignal([&] { return ::flock(fd.get(), kind); }) != 0)
                throw FileError("Cannot lock", path, errno);
        }
        if (StillAt(fd.get(), path))
            return MapLock(path, std::move(fd), mode);
    }
}

MapLock::~MapLock()
{
    if (!fd_ || mode_ != Mode::Write)
        return;
    // Emptied first: should the file stay, it names no run whose files could be taken for a
    // killed one's.
    [[maybe_unused]] const int emptied = ::ftruncate(fd_.get(), 0);
    ::unlink(path_.c_str());
}

std::vector<std::string> MapLock::Claim(const std::vector<std::string>& folders)
{
    std::vector<std::string> removed;
    if (!fd_ || mode_ != Mode::Write)
        return removed;
    const std::vector<std::string> record = ReadRecord(fd_.get());
    const std::string& own = sysio::TemporaryTag();
    // A record whose tag is not of the temporary names' shape is no record of ours.
    if (record.size() > 1 && record[0] != own &&
        sysio::TemporaryTagOf(".brindle-" + record[0] + "-0.tmp") == record[0]) {
        for (std::size_t i = 1; i < record.size(); ++i) {
            if (!record[i].starts_with('/'))
                continue;
            std::vector<std::string> gone = RemoveTemporaries(record[i], record[0]);
            removed.insert(removed.end(), gone.begin(), gone.end());
        }
    }
    std::vector<std::string> fields{own};
    for (const std::string& folder : folders) {
        std::error_code ec;
        const std::string absolute = std::filesystem::absolute(folder.empty() ? "." : folder, ec).string();
        if (!ec && std::find(fields.begin() + 1, fields.end(), absolute) == fields.end())
            fields.push_back(absolute);
    }
    WriteRecord(fd_.get(), fields);
    return removed;
}

}  // namespace sitemap
