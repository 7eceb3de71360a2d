// The engine's text operations on masks, folder lists and paths. All are plain functions
// without state, safe to call from any thread. Strings are byte strings.
//
// Paths come in one of two styles, as Python's ntpath and posixpath do it:
//   Windows: "\" separates folders, ":" ends a drive ("C:"), and a path that begins with
//            "\\" names a network share ("\\server\share"), which is its drive.
//   Posix:   "/" separates folders; a backslash or a colon is an ordinary byte of a name,
//            and no path has a drive.
#pragma once

#include "findfile/criteria.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace findfile {

enum class PathStyle { Posix, Windows };

// --- Path parts, each taken from the right end of the path. ---
// They return views into Path, so Path must outlive the result.

// Everything up to and including the last separator (or drive colon); empty when there is none.
std::string_view ExtractFilePath(std::string_view Path, PathStyle style = PathStyle::Posix);
// Everything after the last separator (or drive colon); the whole path when there is none.
std::string_view ExtractFileName(std::string_view Path, PathStyle style = PathStyle::Posix);
// From the last dot to the end, when no separator follows that dot; otherwise empty.
std::string_view ExtractFileExt(std::string_view Path, PathStyle style = PathStyle::Posix);
// The path less ExtractFileExt: the bytes before that last dot, or the whole path.
std::string_view ExtractFileNameWithoutExt(std::string_view Path, PathStyle style = PathStyle::Posix);
// "C:" or "\\server\share" in Windows style; always empty in Posix style.
std::string_view ExtractFileDrive(std::string_view Path, PathStyle style = PathStyle::Posix);

// --- Criteria texts. ---

// Splits a ";"-separated text into trimmed, non-empty pieces in order of first appearance.
// A piece equal to an earlier one but for ASCII letter case is dropped.
TStringList SplitMaskList(std::string_view Text);

// Reads one subfolder sign off the front of Entry: "<" means without subfolders, ">" with
// them; the sign is removed. Without a sign, Entry stays as it is and Default is returned.
bool ReadSubfoldersPrefix(std::string& Entry, bool Default);

// Path with the style's separator appended, unless it is empty or already ends with a
// separator (or, in Windows style, with the colon of a bare drive).
std::string AddTrailingBackslash(std::string_view Path, PathStyle style = PathStyle::Posix);

// --- Matching of Excluded file specs. ---

// One left-to-right pass without backtracking, ignoring ASCII letter case. "*" accepts the
// rest of the name at once; "?" takes one byte, and any "*" or "?" left when the name runs
// out match nothing. A zero byte ends either string.
bool WildcardMatch(std::string_view Name, std::string_view Mask);

// Matches name and extension apart. A mask without extension ignores the file's extension;
// a file without extension counts as having ".".
bool FileNameMatches(std::string_view FileName, std::string_view Mask, PathStyle style = PathStyle::Posix);

// Whether a folder's drive lies on the drive of a filespec. MaskDrive is not empty. A share is
// matched with WildcardMatch; a drive letter starting with "*" or "?" matches any drive.
// Drives exist in Windows style only, so there is nothing here to choose by style.
bool DriveMatches(std::string_view FileDrive, std::string_view MaskDrive);

// Whether the file FileName in Folder (which ends with a separator) matches FileSpec: the
// filespec's drive must match Folder's, its folder path must equal the end of Folder
// (ASCII case ignored, byte for byte), and its name, if any, must match with FileNameMatches.
bool FileSpecMatches(std::string_view Folder, std::string_view FileName, std::string_view FileSpec,
                     PathStyle style = PathStyle::Posix);

// --- The enumeration's own rules for a folder's entries. ---

// Whether Name matches Mask by the enumeration's rules: ASCII letters without regard to
// case; "*" takes any run of bytes; "?" takes one byte, but a "?" in a run that ends the
// mask or stands right before a "." may also take none; a mask ending in ".*" also takes a
// name without a dot.
bool EnumMaskMatches(std::string_view Name, std::string_view Mask);

// Name order of a listing: bytes compared with a-z folded to A-Z, ties broken by raw bytes.
bool ListingNameLess(std::string_view a, std::string_view b);

// The order in which a folder's files are reported: the masks from the last to the first, and
// for each the entries (in name order) that match it, so that an entry matching two masks is
// reported twice. visit is given each matching entry's index and returns false to stop.
template <typename Entries, typename Visitor>
void ForEachMaskMatch(const TStringList& Masks, const Entries& List, Visitor&& visit)
{
    for (auto mask = Masks.rbegin(); mask != Masks.rend(); ++mask)
        for (std::size_t i = 0; i < List.size(); ++i)
            if (EnumMaskMatches(List[i].Name, *mask) && !visit(i))
                return;
}

}  // namespace findfile
