// The phrase search inside one file, for the content criterion.
#pragma once

#include "findfile/chartables.h"
#include "findfile/phrasefinder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace findfile {

// Files are read in blocks of this many bytes.
inline constexpr std::size_t kScanBlockSize = 61440;

// Whether the file holds Phrase at some position, its bytes folded through CaseTable first
// (Phrase is given folded already). With WholeWord the raw bytes on both sides of the match
// must be delimiters; the start and the end of the file count as delimiters.
// Only regular files are read; anything else is refused without being opened for reading.
// KnownRegular: the caller's own stat just found a regular file, so the look before opening
// is spared; the file is still opened without blocking and refused unless regular.
// Throws std::system_error when the file cannot be opened or read, std::invalid_argument
// for an empty phrase.
bool SearchInFile(const std::string& FileName, const std::string& Phrase, const ByteTable& CaseTable,
                  bool WholeWord, bool KnownRegular = false);

// The same with the finder prepared once for many files.
bool SearchInFile(const std::string& FileName, const PhraseFinder& Finder, bool KnownRegular = false);

// The same on a file the caller has open for reading and found, by its own stat on that
// descriptor, to be a regular file of Size bytes. FileName only names it in errors.
bool SearchInOpenFile(int Fd, std::uint64_t Size, const PhraseFinder& Finder, const std::string& FileName);

}  // namespace findfile
