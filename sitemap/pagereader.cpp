#include "sitemap/pagereader.h"

#include "sitemap/dateledger.h"
#include "sitemap/pagescan.h"
#include "sitemap/pdftitle.h"
#include "sitemap/textutil.h"
#include "sitemap/fileerror.h"
#include "sysio/filereader.h"
#include "sysio/pathsteps.h"

#include <cerrno>
#include <memory>
#include <sys/stat.h>

namespace sitemap {

namespace {

// Most pages come whole in the first piece, read with one call.
constexpr std::size_t kPiece = 64 * 1024;
// Whole pages are read in larger pieces: fewer calls for the few large pages.
constexpr std::size_t kWholePiece = 256 * 1024;

// One buffer per reading thread, never cleared: no page costs an allocation or a fill.
char* PieceBuffer()
{
    thread_local const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kWholePiece);
    return buffer.get();
}

bool IsPdf(const std::string& path)
{
    return path.size() > 4 && EqualsNoCase(std::string_view(path).substr(path.size() - 4), ".pdf");
}

// A PDF file's facts: the title its document information names, with its "&" written as a
// reference, for the HTML map reads a page's title with its references.
PageFacts PdfFacts(const std::string& path)
{
    PageFacts facts;
    for (const char c : PdfTitle(path)) {
        if (c == '&')
            facts.title += "&amp;";
        else
            facts.title += c;
    }
    facts.mapTitle = facts.title;
    return facts;
}

// Why a page that gave nothing to read cannot be read, when it is there: what it is, or why it
// cannot be looked at. Nothing when it is missing.
std::optional<FileError> NoPageError(const std::string& path)
{
    const sysio::PathSteps at(path);
    struct stat st {};
    const int error = !at ? at.Error() : ::fstatat(at.Folder(), at.Name(), &st, 0) == 0 ? 0 : errno;
    if (error == ENOENT || error == ENOTDIR)
        return std::nullopt;
    if (error != 0)
        return FileError("Cannot read", path, error);
    if (S_ISDIR(st.st_mode))
        return FileError("Cannot read", path, EISDIR);
    const char* const kind = S_ISFIFO(st.st_mode)   ? "a FIFO"
                             : S_ISSOCK(st.st_mode) ? "a socket"
                             : S_ISCHR(st.st_mode)  ? "a character device"
                             : S_ISBLK(st.st_mode)  ? "a block device"
                                                    : nullptr;
    if (!kind)
        return std::nullopt;  // a regular file again: it was replaced while it was read
    return FileError("Cannot read", path, ENOTSUP, std::string("it is ") + kind + ", no page");
}

}  // namespace

PageFacts ReadPageFacts(const std::string& path)
{
    if (IsPdf(path))
        return PdfFacts(path);
    // One path lookup: the page is a file the search listed, so no look before opening it.
    sysio::FileReader file(path);
    if (!file)
        return {};
    char* const buffer = PieceBuffer();
    PageScan scan;
    for (;;) {
        const std::optional<std::size_t> got = file.Read(buffer, kPiece);
        if (!got)
            return {};
        if (!scan.Feed(std::string_view(buffer, *got), *got < kPiece))
            break;
    }
    return scan.Facts(path);
}

std::optional<WholePage> ReadWholePage(const std::string& path)
{
    sysio::FileReader file(path);
    const auto none = [&path]() -> std::optional<WholePage> {
        if (std::optional<FileError> error = NoPageError(path))
            throw *error;
        return std::nullopt;
    };
    if (!file)
        return none();
    char* const buffer = PieceBuffer();
    PageScan scan;
    const bool pdf = IsPdf(path);
    bool scanning = !pdf;
    std::optional<ContentHasher> hasher;  // only for a page of more than one piece
    for (;;) {
        const std::optional<std::size_t> got = file.Read(buffer, kWholePiece);
        if (!got)
            return none();
        const std::string_view piece(buffer, *got);
        const bool last = *got < kWholePiece;
        if (scanning)
            scanning = scan.Feed(piece, last);
        if (last && !hasher)
            return WholePage{pdf ? PdfFacts(path) : scan.Facts(path), ContentHash(piece)};
        if (!hasher)
            hasher.emplace();
        hasher->Add(piece);
        if (last)
            return WholePage{pdf ? PdfFacts(path) : scan.Facts(path), hasher->Hash()};
    }
}

}  // namespace sitemap
