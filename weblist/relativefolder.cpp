/*
 * Works out from text alone how one folder is reached from another. Both paths are cut into lists
 * of pieces, the leading pieces they share are skipped, each base piece left over becomes a ".."
 * step, and the target's remaining pieces follow. A separate function puts the current folder in
 * front of a relative path, which callers need first because the piece lists do not record whether
 * a path began at the root.
 */
#include "weblist/relativefolder.h"

#include <cctype>
#include <climits>
#include <unistd.h>
#include <vector>

namespace weblist {
namespace {

struct CanonicalPath {
    std::string drive;  // "C:" in Windows style, always empty in Posix style
    std::vector<std::string> pieces;
};

char Separator(PathStyle style) { return style == PathStyle::Windows ? '\\' : '/'; }

bool HasDrive(std::string_view path, PathStyle style)
{
    return style == PathStyle::Windows && path.size() >= 2 && path[1] == ':' &&
           std::isalpha(static_cast<unsigned char>(path[0]));
}

// A ".." with no piece before it is dropped, so a path cannot climb above its root: "/../a" gives
// just "a".
CanonicalPath Canonical(std::string_view path, PathStyle style)
{
    CanonicalPath result;
    if (HasDrive(path, style)) {
        result.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    const char sep = Separator(style);
    std::size_t start = 0;
    // The bound includes the size itself: after a trailing separator one more round sees an empty
    // piece, drops it and ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find(sep, start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view piece = path.substr(start, end - start);
        if (piece == "..") {
            if (!result.pieces.empty())
                result.pieces.pop_back();
        } else if (!piece.empty() && piece != ".") {
            result.pieces.emplace_back(piece);
        }
        start = end + 1;
    }
    return result;
}

bool SameName(std::string_view a, std::string_view b, PathStyle style)
{
    if (a.size() != b.size())
        return false;
    if (style == PathStyle::Posix)
        return a == b;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string Join(const std::vector<std::string>& pieces, std::size_t from, char sep)
{
    std::string out;
    for (std::size_t i = from; i < pieces.size(); ++i) {
        if (!out.empty())
            out += sep;
        out += pieces[i];
    }
    return out;
}

}  // namespace

std::string RelativeFolder(std::string_view Target, std::string_view Base, PathStyle style)
{
    const char sep = Separator(style);
    const CanonicalPath target = Canonical(Target, style);
    const CanonicalPath base = Canonical(Base, style);

    // A base without a drive counts as another drive too, since the lengths differ.
    if (!target.drive.empty() && !SameName(target.drive, base.drive, PathStyle::Windows)) {
        const std::string rest = Join(target.pieces, 0, sep);
        return rest.empty() ? target.drive + sep : target.drive + sep + rest;
    }

    std::size_t common = 0;
    while (common < target.pieces.size() && common < base.pieces.size() &&
           SameName(target.pieces[common], base.pieces[common], style))
        ++common;
    if (common == target.pieces.size() && common == base.pieces.size())
        return ".";

    // Target "/a/b/c" from base "/a/d/e" shares one piece, so two base pieces remain and the
    // result is "../../b/c".
    std::string out;
    for (std::size_t i = common; i < base.pieces.size(); ++i) {
        if (!out.empty())
            out += sep;
        out += "..";
    }
    const std::string rest = Join(target.pieces, common, sep);
    if (!rest.empty()) {
        if (!out.empty())
            out += sep;
        out += rest;
    }
    return out;
}

std::string AbsoluteFolder(const std::string& Folder)
{
    if (Folder.empty() || Folder.front() == '/')
        return Folder;
    std::string cwd(PATH_MAX, '\0');
    if (!getcwd(cwd.data(), cwd.size()))
        return Folder;  // no current folder to lean on: keep the text as typed
    // Cuts the buffer at the terminator; otherwise its zero padding would stand between the
    // current folder and Folder.
    cwd.resize(cwd.find('\0'));
    if (cwd.empty() || cwd.back() != '/')
        cwd += '/';
    return cwd + Folder;
}

}  // namespace weblist
