// The title of an HTML page, as the common sitemap uses it for link texts and its own title.
#pragma once

#include <string>

namespace sitemap {

// The text of the first <title> element whose closing tag stands on the same line as the
// opening tag or on the next line (the two parts joined by a blank), trimmed of blanks and
// control characters. Tags match in any letter case but only written exactly "<title>" and
// "</title>": an opening tag with attributes is not found. A title spread over three or
// more lines is given up and the search goes on after it. Character references stay as the
// page holds them.
//
// A line longer than 1 MB counts as its first megabyte only, so that no page is held whole.
//
// Empty when the file is missing, is no regular file, or holds no such title. Raises
// FileError when the file exists but cannot be opened or read.
std::string GetPageTitle(const std::string& fileName);

}  // namespace sitemap
