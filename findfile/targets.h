// The prepared form of one search: the folders to walk with their masks and levels, and
// the search's own copies of the entry tests.
#pragma once

#include "findfile/criteria.h"
#include "findfile/direntry.h"
#include "findfile/phrasefinder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace findfile {

// One folder to search.
struct TTargetFolder {
    std::string Folder;       // absolute, ending with "/"
    bool Subfolders = false;  // whether subfolders are entered
    TStringList FileMasks;    // in the order added; repeats stay
    std::uint16_t MinLevel = 0;
    std::uint16_t MaxLevel = 0;
};

// The folders of a search; the newest stands at index 0, so walking from the last index
// down takes them in the order of their first mention.
class TTargetFolderList {
public:
    TStringList ExcludedFiles;

    int Count() const { return static_cast<int>(items_.size()); }
    TTargetFolder& Items(int Index) { return *items_.at(static_cast<std::size_t>(Index)); }
    const TTargetFolder& Items(int Index) const { return *items_.at(static_cast<std::size_t>(Index)); }

    // The first index whose Folder equals Folder byte for byte (file names here tell
    // letter case apart); -1 when none does.
    int IndexOfFolder(const std::string& Folder) const;

    // The entry for Path once made absolute and ended with "/": the existing one, or a new
    // one inserted at index 0.
    TTargetFolder& AddFolder(const std::string& Path);

    // Whether one of ExcludedFiles, tried from the last to the first, matches the file.
    bool IsExcluded(const std::string& Folder, const std::string& FileName) const;

private:
    std::vector<std::unique_ptr<TTargetFolder>> items_;
};

class TTargetSearch {
public:
    explicit TTargetSearch(const TSearchCriteria& Criteria);
    TTargetSearch(const TTargetSearch&) = delete;  // the phrase finder points into Content
    TTargetSearch& operator=(const TTargetSearch&) = delete;

    TTargetFolderList TargetFolders;
    TAttributeCriteria Attribute;
    TDateTimeCriteria TimeStamp;
    TSizeCriteria Size;
    TContentCriteria Content;

    void PrepareTargets(const TFileCriteria& Files);

    // The entry tests, cheapest first; the content test, the only one that reads the file, last.
    // OpenFd: the file open for reading, FileInfo filled from that descriptor; the text is
    // then read from it rather than opened by path.
    bool Matches(const std::string& Folder, const TSearchRec& FileInfo, int OpenFd = -1) const;

    // Matches taken apart for a walk that opens files itself: every test but the content's,
    // whether there is a content test, whether the entry is a file it reads (any other fails
    // it), and that test on the open file.
    bool PassesEntryTests(const std::string& Folder, const TSearchRec& FileInfo) const;
    bool HasContentTest() const { return finder_.has_value(); }
    bool IsReadForContent(const TSearchRec& FileInfo) const;
    // False, with the errno in ReadError, when the file cannot be read.
    bool ContentHolds(int Fd, const TSearchRec& FileInfo, int& ReadError) const;

private:
    std::optional<PhraseFinder> finder_;  // for a search for text; prepared once for every file
};

// Path made absolute against the current folder, with "." and ".." and repeated "/" taken
// out by their text alone (symlinks are not resolved). Without a trailing "/" except for "/".
std::string AbsolutePath(const std::string& Path);

}  // namespace findfile
