#include "cli/map_rows.h"
#include "findfile/filetime.h"

#include <string_view>
#include <vector>

namespace {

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

std::string RelativeFolder(const std::string& Folder, const std::string& LocalFolder)
{
    if (Folder.compare(0, LocalFolder.size(), LocalFolder) == 0) {
        std::string relative = Folder.substr(LocalFolder.size());
        while (!relative.empty() && relative.back() == '/')
            relative.pop_back();
        return relative;
    }
    const auto target = Pieces(Folder);
    const auto base = Pieces(LocalFolder);
    std::size_t common = 0;
    while (common < target.size() && common < base.size() && target[common] == base[common])
        ++common;
    std::string relative;
    for (std::size_t i = common; i < base.size(); ++i)
        relative += relative.empty() ? ".." : "/..";
    for (std::size_t i = common; i < target.size(); ++i) {
        if (!relative.empty())
            relative += '/';
        relative += target[i];
    }
    return relative;
}

}  // namespace

sitemap::Row MapRow(const std::string& Folder, const findfile::TSearchRec& Entry, const std::string& LocalFolder)
{
    return sitemap::Row{Entry.Name, RelativeFolder(Folder, LocalFolder),
                        findfile::FileTimeToUnixSeconds(Entry.LastWriteTime)};
}

void FillMapRow(sitemap::Row& Row, const std::string& Folder, const findfile::TSearchRec& Entry,
                const std::string& LocalFolder)
{
    Row.caption.assign(Entry.Name);
    if (Folder.compare(0, LocalFolder.size(), LocalFolder) == 0) {
        std::size_t end = Folder.size();
        while (end > LocalFolder.size() && Folder[end - 1] == '/')
            --end;
        Row.relativeFolder.assign(Folder, LocalFolder.size(), end - LocalFolder.size());
    } else {
        Row.relativeFolder = RelativeFolder(Folder, LocalFolder);
    }
    Row.lastWriteTime = findfile::FileTimeToUnixSeconds(Entry.LastWriteTime);
}
