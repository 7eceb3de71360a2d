// Whole-file reading and replacing for the settings files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace settings {

// What a settings file's name stands for, symbolic links followed.
enum class TFileKind { Missing, Regular, Folder, Other };  // Other: a FIFO, socket or device
TFileKind KindOfFile(const std::string& path);

// The file's bytes, or nothing when it does not exist. Throws std::system_error when it exists
// but cannot be read, and when it is not a regular file (a link to one is fine): a FIFO is
// never waited on.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes the bytes to a new file beside `path` and renames it over `path`, so that a crash or a
// full disk leaves either the old file or the new one, never a part. A replaced file keeps its
// permission bits; a symbolic link keeps pointing where it did and its target is replaced.
// Throws std::system_error, leaving `path` as it was and no temporary file behind.
void ReplaceWholeFile(const std::string& path, std::string_view contents);

// Whether the file exists and may not be written: no write bit in its mode (as the read-only
// attribute is read here), or the process is refused write access.
bool IsReadOnlyFile(const std::string& path);

// Whether a new file could be made in the folder that holds `path`: the folder exists and the
// process may write there.
bool IsFolderWritable(const std::string& path);

}  // namespace settings
