// Where a found file's folder lies below the local folder the search was given.
#pragma once

#include "findfile/matching.h"

#include <string>
#include <string_view>

namespace weblist {

using findfile::PathStyle;

// Target relative to Base, joined with the style's separator, without a separator at either
// end. Windows-style folder names compare without regard to ASCII letter case, Posix ones
// byte for byte, as the file system tells them apart; "." when both name the same folder. Doubled and trailing separators and "." pieces
// are dropped and ".." takes out the piece before it. A Target on another drive than Base
// is returned whole.
std::string RelativeFolder(std::string_view Target, std::string_view Base,
                           PathStyle style = PathStyle::Posix);

// Folder made absolute against the current folder, without resolving symlinks; an empty
// text stays empty.
std::string AbsoluteFolder(const std::string& Folder);

}  // namespace weblist
