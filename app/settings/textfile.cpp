/*
 * Answers the settings code's questions about a path from stat and access alone, without opening
 * the file.
 */
#include "app/settings/textfile.h"

#include "sysio/replacefile.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace settings {

TFileKind KindOfFile(const std::string& path)
{
    struct stat st {};
    // A path that runs through a plain file (ENOTDIR) counts as missing; any other failure, such
    // as a refused search, gives Other.
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? TFileKind::Missing : TFileKind::Other;
    if (S_ISREG(st.st_mode))
        return TFileKind::Regular;
    return S_ISDIR(st.st_mode) ? TFileKind::Folder : TFileKind::Other;
}

bool IsReadOnlyFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    // The mode bits come first because access grants root the write even where no write bit is
    // set.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool IsFolderWritable(const std::string& path)
{
    const std::string written = sysio::ReplacedPath(path);
    const std::size_t slash = written.rfind('/');
    // "conf.ini" gives ".", "/conf.ini" gives "/", "/srv/a/conf.ini" gives "/srv/a".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : written.substr(0, slash);
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace settings
