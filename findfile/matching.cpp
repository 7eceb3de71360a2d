#include "findfile/matching.h"

#include <algorithm>

namespace findfile {

namespace {

constexpr std::string_view::size_type npos = std::string_view::npos;

char Separator(PathStyle style)
{
    return style == PathStyle::Windows ? '\\' : '/';
}

// The bytes after which a file name begins: the separator, and in Windows style the drive colon.
std::string_view NameDelimiters(PathStyle style)
{
    return style == PathStyle::Windows ? std::string_view("\\:") : std::string_view("/");
}

// The bytes that end the search for an extension: a dot, or where the name begins.
std::string_view ExtensionDelimiters(PathStyle style)
{
    return style == PathStyle::Windows ? std::string_view(".\\:") : std::string_view("./");
}

// Position of the dot that starts the extension, or npos.
std::string_view::size_type ExtensionDot(std::string_view Path, PathStyle style)
{
    const auto pos = Path.find_last_of(ExtensionDelimiters(style));
    return (pos != npos && Path[pos] == '.') ? pos : npos;
}

// "\\server\share...": the drive ends before the second backslash after the leading two,
// or at the end of the path.
std::string_view ShareDrive(std::string_view Path)
{
    int backslashes = 0;
    for (std::string_view::size_type i = 2; i < Path.size(); ++i) {
        if (Path[i] == '\\' && ++backslashes == 2)
            return Path.substr(0, i);
    }
    // A single backslash at the very end (as in "\\server\") is not part of the drive.
    if (Path.size() > 2 && Path.back() == '\\')
        return Path.substr(0, Path.size() - 1);
    return Path;
}

bool IsTrimmed(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerChar(x) == LowerChar(y); });
}

}  // namespace

std::string_view ExtractFilePath(std::string_view Path, PathStyle style)
{
    const auto pos = Path.find_last_of(NameDelimiters(style));
    return pos == npos ? std::string_view() : Path.substr(0, pos + 1);
}

std::string_view ExtractFileName(std::string_view Path, PathStyle style)
{
    const auto pos = Path.find_last_of(NameDelimiters(style));
    return pos == npos ? Path : Path.substr(pos + 1);
}

std::string_view ExtractFileExt(std::string_view Path, PathStyle style)
{
    const auto dot = ExtensionDot(Path, style);
    return dot == npos ? std::string_view() : Path.substr(dot);
}

std::string_view ExtractFileNameWithoutExt(std::string_view Path, PathStyle style)
{
    const auto dot = ExtensionDot(Path, style);
    return dot == npos ? Path : Path.substr(0, dot);
}

std::string_view ExtractFileDrive(std::string_view Path, PathStyle style)
{
    if (style != PathStyle::Windows || Path.size() < 2)
        return {};
    if (Path[1] == ':')
        return Path.substr(0, 2);
    if (Path[0] == '\\' && Path[1] == '\\')
        return ShareDrive(Path);
    return {};
}

TStringList SplitMaskList(std::string_view Text)
{
    TStringList list;
    std::string_view::size_type start = 0;
    while (start < Text.size()) {
        auto end = Text.find(';', start);
        if (end == npos)
            end = Text.size();
        auto piece = Text.substr(start, end - start);
        while (!piece.empty() && IsTrimmed(piece.front()))
            piece.remove_prefix(1);
        while (!piece.empty() && IsTrimmed(piece.back()))
            piece.remove_suffix(1);
        const bool known = std::any_of(list.begin(), list.end(),
                                       [piece](const std::string& s) { return EqualIgnoringAsciiCase(s, piece); });
        if (!piece.empty() && !known)
            list.emplace_back(piece);
        start = end + 1;
    }
    return list;
}

bool ReadSubfoldersPrefix(std::string& Entry, bool Default)
{
    if (Entry.empty())
        return Default;
    const char sign = Entry.front();
    if (sign != '<' && sign != '>')
        return Default;
    Entry.erase(0, 1);
    return sign == '>';
}

std::string AddTrailingBackslash(std::string_view Path, PathStyle style)
{
    std::string result(Path);
    if (Path.empty())
        return result;
    const char last = Path.back();
    const bool ended = last == Separator(style) || (style == PathStyle::Windows && last == ':');
    if (!ended)
        result += Separator(style);
    return result;
}

bool WildcardMatch(std::string_view Name, std::string_view Mask)
{
    // A zero byte ends a string as its end does.
    Name = Name.substr(0, Name.find('\0'));
    Mask = Mask.substr(0, Mask.find('\0'));

    std::string_view::size_type i = 0;
    for (; i < Name.size() && i < Mask.size(); ++i) {
        const char m = Mask[i];
        if (m == '*')
            return true;
        if (m != '?' && LowerChar(m) != LowerChar(Name[i]))
            return false;
    }
    if (i < Name.size())
        return false;
    // The name has run out: wildcards left in the mask match nothing, any other byte fails.
    return Mask.find_first_not_of("*?", i) == npos;
}

bool FileNameMatches(std::string_view FileName, std::string_view Mask, PathStyle style)
{
    const auto maskExt = ExtractFileExt(Mask, style);
    const auto maskName = ExtractFileNameWithoutExt(Mask, style);
    const auto fileName = ExtractFileNameWithoutExt(FileName, style);
    if (maskExt.empty())
        return WildcardMatch(fileName, maskName);

    auto fileExt = ExtractFileExt(FileName, style);
    if (fileExt.empty())
        fileExt = ".";
    return WildcardMatch(fileExt, maskExt) && WildcardMatch(fileName, maskName);
}

bool DriveMatches(std::string_view FileDrive, std::string_view MaskDrive)
{
    if (MaskDrive.empty())
        return true;  // no drive asked for, as FileSpecMatches treats a filespec without one
    if (MaskDrive.starts_with("\\\\"))
        return WildcardMatch(FileDrive, MaskDrive);
    if (MaskDrive[0] == '*' || MaskDrive[0] == '?')
        return true;
    if (FileDrive.empty())
        return false;
    return LowerChar(FileDrive[0]) == LowerChar(MaskDrive[0]);
}

bool FileSpecMatches(std::string_view Folder, std::string_view FileName, std::string_view FileSpec,
                     PathStyle style)
{
    auto specPath = ExtractFilePath(FileSpec, style);
    if (!specPath.empty()) {
        const auto folderDrive = ExtractFileDrive(Folder, style);
        const auto specDrive = ExtractFileDrive(specPath, style);
        if (!specDrive.empty()) {
            if (!DriveMatches(folderDrive, specDrive))
                return false;
            specPath.remove_prefix(specDrive.size());
        }
        if (!specPath.empty()) {
            // The filespec's path may only match within the folder's path, never reach into its drive.
            if (specPath.size() > Folder.size() - folderDrive.size())
                return false;
            if (!EqualIgnoringAsciiCase(Folder.substr(Folder.size() - specPath.size()), specPath))
                return false;
        }
    }
    const auto specName = ExtractFileName(FileSpec, style);
    return specName.empty() || FileNameMatches(FileName, specName, style);
}

}  // namespace findfile
