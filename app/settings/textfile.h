// What the settings code asks of a settings file before reading or replacing it.
#pragma once

#include <string>

namespace settings {

// What a settings file's name stands for, symbolic links followed.
enum class TFileKind { Missing, Regular, Folder, Other };  // Other: a FIFO, socket or device
TFileKind KindOfFile(const std::string& path);

// Reading and replacing the files themselves: sysio::ReadWholeFile and sysio::ReplaceWholeFile.

// Whether the file exists and may not be written: no write bit in its mode (as the read-only
// attribute is read here), or the process is refused write access.
bool IsReadOnlyFile(const std::string& path);

// Whether a new file could be made in the folder that holds `path`: the folder exists and the
// process may write there.
bool IsFolderWritable(const std::string& path);

}  // namespace settings
