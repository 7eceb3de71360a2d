/*
 * Turns search criteria into target folders with masks and decides whether a found entry meets the
 * criteria. Constructing a TTargetSearch does the preparation: it merges the wanted files and
 * locations into one target per absolute folder, copies the criteria and builds the phrase finder
 * if there is text to find. The const tests then read that state for each entry, taking
 * attributes, size, times and exclusions before any file content.
 */
#include "findfile/targets.h"

#include "findfile/contentscan.h"
#include "findfile/matching.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace findfile {

namespace {

std::string CurrentFolder()
{
    std::string buffer(256, '\0');
    // ERANGE means that the path did not fit, so the buffer doubles (256, 512, 1024) until it
    // does; any other error is thrown.
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            throw std::system_error(errno, std::generic_category(), "Cannot read the current folder");
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

}  // namespace

// Works on the text alone, so symbolic links are not resolved and the path need not exist.
// "/a/./b/../c//" becomes "/a/c", ".." at the root is dropped, and an empty Path gives the current
// folder.
std::string AbsolutePath(const std::string& Path)
{
    const std::string full = (!Path.empty() && Path[0] == '/') ? Path : CurrentFolder() + "/" + Path;
    // These views point into full, which must stay unchanged until result is built.
    std::vector<std::string_view> parts;
    std::string_view rest(full);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (const auto& part : parts) {
        result += '/';
        result += part;
    }
    return result.empty() ? "/" : result;
}

int TTargetFolderList::IndexOfFolder(const std::string& Folder) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->Folder == Folder)
            return static_cast<int>(i);
    return -1;
}

// Equal folders share one target, compared byte for byte after normalising: "/a/b" and "/a/./b/"
// both become "/a/b/". A new target goes to the front, so the list runs from the last added to the
// first; a known one keeps its place.
TTargetFolder& TTargetFolderList::AddFolder(const std::string& Path)
{
    const std::string folder = AddTrailingBackslash(AbsolutePath(Path));
    const int index = IndexOfFolder(folder);
    if (index >= 0)
        return Items(index);
    auto target = std::make_unique<TTargetFolder>();
    target->Folder = folder;
    items_.insert(items_.begin(), std::move(target));
    return *items_.front();
}

bool TTargetFolderList::IsExcluded(const std::string& Folder, const std::string& FileName) const
{
    for (auto fileSpec = ExcludedFiles.rbegin(); fileSpec != ExcludedFiles.rend(); ++fileSpec)
        if (FileSpecMatches(Folder, FileName, *fileSpec))
            return true;
    return false;
}

TTargetSearch::TTargetSearch(const TSearchCriteria& Criteria)
{
    PrepareTargets(Criteria.Files);
    Attribute = Criteria.Attribute;
    TimeStamp = Criteria.TimeStamp;
    Size = Criteria.Size;
    Content = Criteria.Content;
    // A search for text never reports folders, whatever the attribute criteria say.
    if (Content.PhraseLength() > 0) {
        Attribute.AttrFlags &= ~std::uint32_t{faDirectory};
        // PhraseFinder needs a phrase that is not empty and keeps pointing at its bytes and table,
        // so it is built from the member Content rather than from the caller's Criteria.
        finder_.emplace(Content.SearchPhrase(), Content.CaseTable(), Content.WholeWord);
    }
}

void TTargetSearch::PrepareTargets(const TFileCriteria& Files)
{
    TargetFolders.ExcludedFiles = Files.Excluded;

    for (const std::string& included : Files.Included) {
        std::string entry = included;
        const bool subfolders = ReadSubfoldersPrefix(entry, Files.Subfolders);
        TTargetFolder& target = TargetFolders.AddFolder(std::string(ExtractFilePath(entry)));
        target.FileMasks.emplace_back(ExtractFileName(entry));
        target.Subfolders = subfolders;
        target.MinLevel = Files.MinLevel;
        target.MaxLevel = Files.MaxLevel;
    }

    const TStringList masks = SplitMaskList(Files.FileName);
    // Taken by value because ReadSubfoldersPrefix erases the sign from the string it is given.
    auto addLocation = [&](std::string location) {
        const bool subfolders = ReadSubfoldersPrefix(location, Files.Subfolders);
        TTargetFolder& target = TargetFolders.AddFolder(location);
        target.FileMasks.insert(target.FileMasks.end(), masks.begin(), masks.end());
        target.Subfolders = subfolders;
        target.MinLevel = Files.MinLevel;
        target.MaxLevel = Files.MaxLevel;
    };
    for (const std::string& location : SplitMaskList(Files.Location))
        addLocation(location);
    // Unlike Location, these entries are not split, so a folder name may contain ";".
    for (const std::string& folder : Files.Folders)
        addLocation(folder);
}

bool TTargetSearch::PassesEntryTests(const std::string& Folder, const TSearchRec& FileInfo) const
{
    return Attribute.Matches(FileInfo.Attr) && Size.Matches(FileInfo.Size) &&
           TimeStamp.Matches(FileInfo.CreationTime, FileInfo.LastWriteTime, FileInfo.LastAccessTime) &&
           !TargetFolders.IsExcluded(Folder, FileInfo.Name);
}

bool TTargetSearch::IsReadForContent(const TSearchRec& FileInfo) const
{
    // Only regular files are read for text: a FIFO or a device could block the search. The
    // entry's own stat has just told them apart, so the scan need not look again.
    return IsRegularEntry(FileInfo.Attr);
}

// Call this only when a phrase is set, as finder_ is dereferenced unchecked. ReadError is written
// only on a system error, so the caller must initialise it to tell a failed read from a missing
// phrase.
bool TTargetSearch::ContentHolds(int Fd, const TSearchRec& FileInfo, int& ReadError) const
{
    try {
        return SearchInOpenFile(Fd, FileInfo.Size, *finder_, FileInfo.Name);
    } catch (const std::system_error& e) {
        ReadError = e.code().value();
        return false;
    }
}

bool TTargetSearch::Matches(const std::string& Folder, const TSearchRec& FileInfo, int OpenFd) const
{
    if (!PassesEntryTests(Folder, FileInfo))
        return false;
    if (!finder_)
        return true;
    if (!IsReadForContent(FileInfo))
        return false;
    try {
        // A negative OpenFd means the file is opened by path; Folder must then end with a slash,
        // since the name is simply appended.
        return OpenFd >= 0 ? SearchInOpenFile(OpenFd, FileInfo.Size, *finder_, FileInfo.Name)
                           : SearchInFile(Folder + FileInfo.Name, *finder_, true);
    } catch (...) {
        return false;  // unreadable or vanished files simply do not hold the phrase
    }
}

}  // namespace findfile
