// The title of a PDF file, as the HTML map uses it for the file's link text.
#pragma once

#include <string>

namespace sitemap {

// The document's title in UTF-8: the /Title of its document information dictionary, else the
// first dc:title of its XMP metadata. Control characters read as blanks, runs of blanks as one,
// none at either end. Empty when the document names none, when it is encrypted, and when the
// file is missing, no regular file, or no PDF. Raises FileError when it exists but cannot be
// read.
std::string PdfTitle(const std::string& path);

}  // namespace sitemap
