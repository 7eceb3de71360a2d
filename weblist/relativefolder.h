// Where a found file's folder lies below the local folder the search was given.
#pragma once

#include <string>
#include <string_view>

namespace weblist {

// Windows: "\" separates folders and a path may start with a drive ("C:\"); folder names
// compare without regard to ASCII letter case. Posix: "/" separates, no drives, and names
// compare byte for byte, as the file system tells them apart.
enum class FolderStyle { Posix, Windows };

// Target relative to Base, joined with the style's separator, without a separator at either
// end; "." when both name the same folder. Doubled and trailing separators and "." pieces
// are dropped and ".." takes out the piece before it. A Target on another drive than Base
// is returned whole.
std::string RelativeFolder(std::string_view Target, std::string_view Base,
                           FolderStyle style = FolderStyle::Posix);

// Folder made absolute against the current folder, without resolving symlinks; an empty
// text stays empty.
std::string AbsoluteFolder(const std::string& Folder);

}  // namespace weblist
