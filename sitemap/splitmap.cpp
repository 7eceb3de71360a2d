#include "splitmap.h"

#include "atomicfile.h"
#include "fileerror.h"
#include "sitemapindex.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

namespace sitemap {

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string GzipSuffix(bool gzip)
{
    return gzip ? ".gz" : "";
}

void RefuseOwnPartName(const std::string& target, const std::string& partPath)
{
    if (partPath == target)
        throw FileError("Cannot write a split map over one of its own parts", target, EINVAL);
}

// Files written into the program folder and left there for the save dialog's copy.
class TemporaryFileSet : public MapFileSet {
public:
    TemporaryFileSet(std::string programFolder, bool gzip) : folder_(std::move(programFolder)), gzip_(gzip) {}

    std::string PathOf(int number) const
    {
        const std::string stem = number == 0 ? "sitemaptemp" : "sitemaptemp-" + std::to_string(number);
        return folder_ + stem + ".xml" + GzipSuffix(gzip_);
    }

    LineWriter& Open(int number) override
    {
        CloseCurrent();
        current_.emplace(LineWriter::Create(PathOf(number)));
        if (gzip_)
            current_->CompressWithGzip();
        return *current_;
    }

    void MoveMapToFirstPart() override
    {
        CloseCurrent();
        if (std::rename(PathOf(0).c_str(), PathOf(1).c_str()) != 0)
            throw FileError("Cannot rename", PathOf(0), errno);
    }

    void Finish() override { CloseCurrent(); }

private:
    void CloseCurrent()
    {
        if (current_) {
            current_->Close();
            current_.reset();
        }
    }

    std::string folder_;
    bool gzip_;
    std::optional<LineWriter> current_;
};

// Files that replace their targets only when all of them are written.
class AtomicFileSet : public MapFileSet {
public:
    AtomicFileSet(std::string target, bool gzip) : target_(std::move(target)), gzip_(gzip) {}

    std::string PathOf(int number) const
    {
        return number == 0 ? target_ : FolderOf(target_) + PartFileName(number, gzip_);
    }

    LineWriter& Open(int number) override
    {
        if (number > 0)
            RefuseOwnPartName(target_, PathOf(number));
        if (files_.size() <= static_cast<std::size_t>(number))
            files_.resize(static_cast<std::size_t>(number) + 1);
        auto& file = files_[static_cast<std::size_t>(number)];
        file = std::make_unique<AtomicFile>(PathOf(number));
        if (gzip_)
            file->writer().CompressWithGzip();
        return file->writer();
    }

    void MoveMapToFirstPart() override
    {
        RefuseOwnPartName(target_, PathOf(1));
        if (files_.size() < 2)
            files_.resize(2);
        files_[0]->Retarget(PathOf(1));
        files_[1] = std::move(files_[0]);
    }

    void Finish() override
    {
        // Parts first, so that the index never names a part that is not there yet.
        for (std::size_t i = 1; i < files_.size(); ++i)
            files_[i]->Commit();
        files_[0]->Commit();
    }

private:
    std::string target_;
    bool gzip_;
    std::vector<std::unique_ptr<AtomicFile>> files_;
};

}  // namespace

std::string PartFileName(int number, bool gzip)
{
    return "sitemap-" + std::to_string(number) + ".xml" + GzipSuffix(gzip);
}

bool IsXmlMapFile(const std::string& path, const std::string& target, bool gzip)
{
    if (path == target)
        return true;
    const std::string folder = FolderOf(target);
    if (FolderOf(path) != folder)
        return false;
    const std::string_view name = std::string_view(path).substr(folder.size());
    const std::string prefix = "sitemap-";
    const std::string suffix = ".xml" + GzipSuffix(gzip);
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return false;
    const std::string_view number = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int WriteXmlMap(GoogleMapWriter& writer, MapFileSet& files, std::span<const Row> rows, const WalkHooks& hooks,
                const MapOptions& options)
{
    const SplitLimits& limits = options.limits;
    LineWriter* out = &files.Open(0);
    writer.Head(*out);
    std::size_t urls = 1;  // the root entry
    int part = 0;          // stays 0 while the map fits in one file
    std::optional<std::int64_t> newest;
    std::vector<std::optional<std::int64_t>> newestOfParts;

    WalkRows(rows, hooks, [&](const Row& row, const std::string& rowPath) {
        const auto entry = writer.Prepare(row, rowPath);
        if (!entry)
            return;
        const bool full = urls >= limits.maxUrls ||
                          out->TextBytes() + entry->Bytes() + GoogleMapWriter::kTail.size() > limits.maxBytes;
        // A part takes at least one entry, however large.
        if (full && urls > 0) {
            writer.Tail(*out);
            newestOfParts.push_back(newest);
            newest.reset();
            if (part == 0) {
                files.MoveMapToFirstPart();
                part = 1;
            }
            out = &files.Open(++part);
            writer.WriteUrlsetHead(*out);
            urls = 0;
        }
        if (const auto written = writer.WriteEntry(*out, *entry))
            newest = std::max(newest.value_or(*written), *written);
        ++urls;
    });
    writer.Tail(*out);

    if (part > 0) {
        newestOfParts.push_back(newest);
        const RunValues& values = writer.values();
        std::vector<IndexEntry> entries;
        for (int n = 1; n <= part; ++n) {
            const auto& stamp = newestOfParts[static_cast<std::size_t>(n - 1)];
            entries.push_back({values.baseUrl + PartFileName(n, options.gzip),
                               stamp ? std::optional(TimeStamp(*stamp, values.zoneHours, values.zoneDesignator))
                                     : std::nullopt});
        }
        WriteSitemapIndex(files.Open(0), writer.protocol(), entries);
    }
    files.Finish();
    return part;
}

void WriteXmlMapFiles(GoogleMapWriter& writer, const std::string& target, std::span<const Row> rows,
                      const WalkHooks& hooks, const MapOptions& options)
{
    AtomicFileSet files(target, options.gzip);
    WriteXmlMap(writer, files, rows, hooks, options);
}

TemporaryXmlMap WriteTemporaryXmlMap(GoogleMapWriter& writer, const std::string& programFolder,
                                     std::span<const Row> rows, const WalkHooks& hooks, const MapOptions& options)
{
    TemporaryFileSet files(programFolder, options.gzip);
    const int parts = WriteXmlMap(writer, files, rows, hooks, options);
    TemporaryXmlMap map{files.PathOf(0), {}, {}};
    for (int n = 1; n <= parts; ++n) {
        map.parts.push_back(files.PathOf(n));
        map.partNames.push_back(PartFileName(n, options.gzip));
    }
    return map;
}

std::vector<std::string> CopyXmlMapFiles(const TemporaryXmlMap& map, const std::string& chosen)
{
    const std::string folder = FolderOf(chosen);
    for (const std::string& name : map.partNames)
        RefuseOwnPartName(chosen, folder + name);
    std::vector<std::string> written;
    for (std::size_t i = 0; i < map.parts.size(); ++i) {
        CopyMapFile(map.parts[i], folder + map.partNames[i]);
        written.push_back(folder + map.partNames[i]);
    }
    CopyMapFile(map.map, chosen);
    written.push_back(chosen);
    return written;
}

}  // namespace sitemap
