/*
 * Turns a search entry into a site map row: MapRow makes a fresh row and lets FillMapRow fill it,
 * while a caller with a row to reuse calls FillMapRow directly. The relative folder comes from
 * comparing the two paths as text, so links are not resolved.
 */
#include "cli/map_rows.h"
#include "findfile/criteria.h"
#include "findfile/filetime.h"

#include <string_view>
#include <vector>

namespace {

// The views point into path, whose text must outlive them. Empty pieces are dropped: "/srv//www/"
// gives "srv" and "www".
std::vector<std::string_view> Pieces(std::string_view path)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            pieces.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Sets relative to Folder below LocalFolder; the common case, a folder inside it, takes no
// memory while relative has room.
void AssignRelativeFolder(std::string& relative, const std::string& Folder, const std::string& LocalFolder)
{
    // The prefix ends at a whole name only because LocalFolder ends with "/": "/srv/www/" does not
    // match "/srv/www2/".
    if (Folder.compare(0, LocalFolder.size(), LocalFolder) == 0) {
        std::size_t end = Folder.size();
        while (end > LocalFolder.size() && Folder[end - 1] == '/')
            --end;
        relative.assign(Folder, LocalFolder.size(), end - LocalFolder.size());
        return;
    }
    const auto target = Pieces(Folder);
    const auto base = Pieces(LocalFolder);
    std::size_t common = 0;
    while (common < target.size() && common < base.size() && target[common] == base[common])
        ++common;
    relative.clear();
    // One ".." for each base piece past the common ones: from "/srv/www/" to "/srv/pics/a/" one
    // piece is common, giving "../pics/a".
    for (std::size_t i = common; i < base.size(); ++i)
        relative += relative.empty() ? ".." : "/..";
    for (std::size_t i = common; i < target.size(); ++i) {
        if (!relative.empty())
            relative += '/';
        relative += target[i];
    }
}

}  // namespace

sitemap::Row MapRow(const std::string& Folder, const findfile::TSearchRec& Entry, const std::string& LocalFolder)
{
    sitemap::Row row;
    FillMapRow(row, Folder, Entry, LocalFolder);
    return row;
}

void FillMapRow(sitemap::Row& Row, const std::string& Folder, const findfile::TSearchRec& Entry,
                const std::string& LocalFolder)
{
    Row.caption.assign(Entry.Name);
    AssignRelativeFolder(Row.relativeFolder, Folder, LocalFolder);
    Row.lastWriteTime = findfile::FileTimeToUnixSeconds(Entry.LastWriteTime);
    // A folder, a FIFO, a socket or a device (the system attribute) is no page.
    Row.regularFile = findfile::IsRegularEntry(Entry.Attr);
}
