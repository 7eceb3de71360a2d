#include "findfile/matching.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

constexpr unsigned char UpperAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// The set of name positions reached after a prefix of the mask, one flag per position.
// Names are short (NAME_MAX is 255), so the flags live on the stack unless a caller
// passes something longer.
class PositionSet {
public:
    explicit PositionSet(std::size_t size) : size_(size)
    {
        if (size_ > kInline)
            heap_.resize(size_);
        clear();
    }
    unsigned char* data() { return heap_.empty() ? inline_ : heap_.data(); }
    void clear() { std::memset(data(), 0, size_); }

private:
    static constexpr std::size_t kInline = 512;
    std::size_t size_;
    unsigned char inline_[kInline];
    std::vector<unsigned char> heap_;
};

bool MatchesWholeMask(std::string_view name, std::string_view mask)
{
    const std::size_t n = name.size();
    PositionSet a(n + 1), b(n + 1);
    unsigned char* cur = a.data();
    unsigned char* next = b.data();
    cur[0] = 1;
    std::size_t lo = 0, hi = 0;  // every set flag of cur lies in [lo, hi]

    for (std::size_t i = 0; i < mask.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(mask[i]);
        std::memset(next + lo, 0, std::min(hi + 2, n + 1) - lo);
        std::size_t nlo = n + 1, nhi = 0;
        auto mark = [&](std::size_t p) {
            next[p] = 1;
            nlo = std::min(nlo, p);
            nhi = std::max(nhi, p);
        };
        if (c == '*') {
            std::size_t first = lo;
            while (!cur[first])
                ++first;
            std::memset(next + first, 1, n + 1 - first);
            nlo = first;
            nhi = n;
        } else if (c == '?') {
            std::size_t j = i;
            while (j < mask.size() && mask[j] == '?')
                ++j;
            const bool mayTakeNone = j == mask.size() || mask[j] == '.';
            for (std::size_t p = lo; p <= hi; ++p) {
                if (!cur[p])
                    continue;
                if (mayTakeNone)
                    mark(p);
                if (p < n)
                    mark(p + 1);
            }
        } else {
            const unsigned char want = UpperAscii(c);
            for (std::size_t p = lo; p <= hi && p < n; ++p)
                if (cur[p] && UpperAscii(static_cast<unsigned char>(name[p])) == want)
                    mark(p + 1);
        }
        if (nlo > nhi)
            return false;
        std::swap(cur, next);
        // Flags of cur outside [nlo, nhi] may be stale; the loop only reads inside.
        lo = nlo;
        hi = nhi;
    }
    return hi == n && cur[n];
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

bool EnumMaskMatches(std::string_view Name, std::string_view Mask)
{
    if (MatchesWholeMask(Name, Mask))
        return true;
    const bool endsInDotStar = Mask.size() >= 2 && Mask.substr(Mask.size() - 2) == ".*";
    return endsInDotStar && Name.find('.') == std::string_view::npos &&
           MatchesWholeMask(Name, Mask.substr(0, Mask.size() - 2));
}

bool ListingNameLess(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = UpperAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = UpperAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;  // std::string_view compares bytes as unsigned char
}

}  // namespace findfile
