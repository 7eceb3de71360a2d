/*
 * Writes the XML map into one file, or into numbered parts with an index once a limit is reached.
 * File number 0 is the one the user names and parts count from 1: the map starts as file 0,
 * becomes part 1 when an entry no longer fits, and number 0 is then opened again for the index.
 * XmlMapParts decides when to split, while a MapFileSet decides where the files lie: in the
 * program folder for a later copy, or beside the target. The order is Entry for the rows, Finish,
 * and for target files Commit, which puts them in place.
 */
#include "sitemap/splitmap.h"

#include "sitemap/atomicfile.h"
#include "sitemap/fileerror.h"
#include "sitemap/maplock.h"
#include "sitemap/oldindex.h"
#include "sitemap/sitemapindex.h"
#include "sitemap/urlescape.h"
#include "sysio/replacefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace sitemap {

namespace {

std::string FolderOf(const std::string& path)
{
    // Keeps the slash so that a file name can be appended directly. A bare name gives an empty
    // folder, and paths built on it stay relative.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string GzipSuffix(bool gzip)
{
    return gzip ? ".gz" : "";
}

// Parts of ours an earlier index at target listed that are not among the files now written there.
std::vector<std::string> StaleParts(const std::string& target, const RunValues& values,
                                    const std::vector<std::string>& written)
{
    std::vector<std::string> stale;
    for (const std::string& listed : PartsListedByIndex(target, values))
        if (std::find(written.begin(), written.end(), listed) == written.end())
            stale.push_back(listed);
    return stale;
}

void RemoveFiles(const std::vector<std::string>& paths)
{
    // A file that is already gone counts as removed. Any other failure ends the loop and leaves
    // the files after it in place.
    for (const std::string& path : paths)
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            throw FileError("Cannot remove", path, errno);
}

// Files written into the program folder and left there for the save dialog's copy.
class TemporaryFileSet : public MapFileSet {
public:
    TemporaryFileSet(std::string programFolder, bool gzip) : folder_(std::move(programFolder)), gzip_(gzip) {}

    std::string PathOf(int number) const
    {
        // Number 0 gives "sitemaptemp.xml"; number 2 with gzip gives "sitemaptemp-2.xml.gz".
        const std::string stem = number == 0 ? "sitemaptemp" : "sitemaptemp-" + std::to_string(number);
        return folder_ + stem + ".xml" + GzipSuffix(gzip_);
    }

    // Only one file is open at a time: the returned writer is good until the next Open,
    // MoveMapToFirstPart or Finish, which close it.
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
        // Closed before the rename, after which the name of file 0 is free for the index.
        CloseCurrent();
        if (std::rename(PathOf(0).c_str(), PathOf(1).c_str()) != 0)
            throw FileError("Cannot rename", PathOf(0), errno);
    }

    // The classic names at the site's root; the copy writes the index anew for the chosen place.
    std::string PartUrl(const RunValues& values, int number) const override
    {
        return values.baseUrl + PercentEncodePath(PartFileName("sitemap.xml", number, gzip_));
    }

    void Finish() override { CloseCurrent(); }

private:
    void CloseCurrent()
    {
        if (current_) {
            current_->Close();
            // Emptied so that a second call finds nothing left to close.
            current_.reset();
        }
    }

    std::string folder_;
    bool gzip_;
    std::optional<LineWriter> current_;
};

void WriteIndex(LineWriter& out, Protocol protocol, const PartStamps& stamps,
                const std::function<std::string(int)>& partUrl)
{
    std::vector<IndexEntry> entries;
    // Part numbers start at 1 and the stamps at 0, so part n takes stamps[n - 1].
    for (std::size_t n = 1; n <= stamps.size(); ++n)
        entries.push_back({partUrl(static_cast<int>(n)), stamps[n - 1]});
    WriteSitemapIndex(out, protocol, entries);
}

}  // namespace

std::string XmlTargetFiles::PathOf(int number) const
{
    return number == 0 ? target_ : FolderOf(target_) + PartFileName(target_, number, gzip_);
}

LineWriter& XmlTargetFiles::Open(int number)
{
    // The file's number is its place in the list, which grows when a higher number is opened.
    if (files_.size() <= static_cast<std::size_t>(number))
        files_.resize(static_cast<std::size_t>(number) + 1);
    // The part before a new one is complete: it goes to the disk while the map goes on.
    if (number >= 2 && files_[static_cast<std::size_t>(number) - 1])
        files_[static_cast<std::size_t>(number) - 1]->FinishInBackground();
    auto& file = files_[static_cast<std::size_t>(number)];
    file = std::make_unique<AtomicFile>(PathOf(number));
    if (gzip_)
        file->writer().CompressWithGzip();
    return file->writer();
}

void XmlTargetFiles::MoveMapToFirstPart()
{
    // What went into a FIFO or a device is gone: it cannot become part 1 after all.
    if (files_[0]->WritesInPlace())
        throw FileError("Cannot split the map written into", target_, ENOTSUP);
    if (files_.size() < 2)
        files_.resize(2);
    // Nothing has been committed yet, so giving the open file a new destination is enough. The
    // move then leaves slot 0 empty until the index is opened in it.
    files_[0]->Retarget(PathOf(1));
    files_[1] = std::move(files_[0]);
}

std::string XmlTargetFiles::PartUrl(const RunValues& values, int number) const
{
    return sitemap::PartUrl(values, target_, PartFileName(target_, number, gzip_));
}

void XmlTargetFiles::Finish()
{
    // Only starts the last work on the files that are still open; they take their places in
    // Commit.
    for (const std::unique_ptr<AtomicFile>& file : files_)
        if (file)
            file->FinishInBackground();
}

void XmlTargetFiles::Commit()
{
    std::vector<std::string> written;
    for (std::size_t i = 0; i < files_.size(); ++i)
        written.push_back(PathOf(static_cast<int>(i)));
    // Must be read before the commits, since committing file 0 replaces the index that lists the
    // old parts. After a map that was not split, all the parts listed there are stale.
    const std::vector<std::string> stale = StaleParts(target_, values_, written);
    // Parts first, so that the index never names a part that is not there yet.
    for (std::size_t i = 1; i < files_.size(); ++i)
        files_[i]->Commit();
    files_[0]->Commit();
    // Removed last: until the new index is in place, the old one still names these files.
    RemoveFiles(stale);
}

// Opens file 0 and writes the head at once, so a map without rows is still complete. When the head
// itself names the site's root, that URL already counts towards the limit.
XmlMapParts::XmlMapParts(GoogleMapWriter& writer, MapFileSet& files, const MapOptions& options)
    : writer_(writer), files_(files), limits_(options.limits), out_(&files.Open(0)),
      urls_(writer.HeadNamesRoot() ? 1 : 0)
{
    writer_.Head(*out_);
}

void XmlMapParts::Entry(const Row& row, const std::string& rowPath, const PageFacts& facts)
{
    // A row the writer does not take changes neither the count nor the newest stamp.
    if (!writer_.Prepare(row, rowPath, facts, entry_))
        return;
    // The tail is counted in, so that the part can still be closed within its limit. With maxUrls
    // at 3, the fourth entry finds urls_ at 3 and starts a new part; if the head named the root,
    // the third row's entry does so already.
    const bool full = urls_ >= limits_.maxUrls ||
                      out_->TextBytes() + entry_.Bytes(writer_.LineEnd()) + writer_.TailBytes() > limits_.maxBytes;
    // A part takes at least one entry, however large.
    if (full && urls_ > 0) {
        // The tail must be written before the file is moved or another one opened, because out_
        // may not be used after that.
        writer_.Tail(*out_);
        newestOfParts_.push_back(newest_);
        newest_.reset();
        // Happens at the first split only: part_ goes from 0 to 1 for the moved map, and the
        // increment below then opens part 2. Later splits only count on.
        if (part_ == 0) {
            files_.MoveMapToFirstPart();
            part_ = 1;
        }
        out_ = &files_.Open(++part_);
        writer_.WriteUrlsetHead(*out_);
        urls_ = 0;
    }
    // The first stamp of a part is compared with itself; entries without a stamp leave newest_ as
    // it is.
    if (const auto written = writer_.WriteEntry(*out_, entry_))
        newest_ = std::max(newest_.value_or(*written), *written);
    ++urls_;
}

PartStamps XmlMapParts::Finish()
{
    writer_.Tail(*out_);
    PartStamps stamps;
    // part_ is still 0 when the map was never split. The stamps then stay empty, which tells the
    // callers that there is a single file and no index.
    if (part_ > 0) {
        newestOfParts_.push_back(newest_);
        const RunValues& values = writer_.values();
        for (const auto& stamp : newestOfParts_)
            stamps.push_back(stamp ? std::optional(TimeStamp(*stamp, values.zoneHours, values.zoneDesignator))
                                   : std::nullopt);
        // Slot 0 was freed by the first split. The index comes last because it needs the stamps of
        // all the parts.
        LineWriter& index = files_.Open(0);
        index.SetLineEnd(writer_.LineEnd());
        WriteIndex(index, writer_.protocol(), stamps, [&](int n) { return files_.PartUrl(values, n); });
    }
    files_.Finish();
    return stamps;
}

PartStamps WriteXmlMap(GoogleMapWriter& writer, MapFileSet& files, RowSource& rows, const WalkHooks& hooks,
                       const MapOptions& options)
{
    XmlMapParts map(writer, files, options);
    WalkRows(rows, hooks, writer.PagesToRead(),
             [&](const Row& row, const std::string& rowPath, const PageFacts& facts) { map.Entry(row, rowPath, facts); });
    // Also reached when a stop request ended the walk, so a stopped map is shorter but well
    // closed; an error skips it.
    return map.Finish();
}

PartStamps WriteXmlMap(GoogleMapWriter& writer, MapFileSet& files, std::span<const Row> rows, const WalkHooks& hooks,
                       const MapOptions& options)
{
    RowList list(rows);
    return WriteXmlMap(writer, files, list, hooks, options);
}

void WriteIndexOfParts(LineWriter& out, const RunValues& values, Protocol protocol, const std::string& mapFile,
                       bool gzip, const PartStamps& stamps)
{
    WriteIndex(out, protocol, stamps,
               [&](int n) { return PartUrl(values, mapFile, PartFileName(mapFile, n, gzip)); });
}

void WriteXmlMapFiles(GoogleMapWriter& writer, const std::string& target, std::span<const Row> rows,
                      const WalkHooks& hooks, const MapOptions& options)
{
    XmlTargetFiles files(target, options.gzip, writer.values());
    WriteXmlMap(writer, files, rows, hooks, options);
    // Comes after the index is written, since it puts the whole set of files in place.
    files.Commit();
}

TemporaryXmlMap WriteTemporaryXmlMap(GoogleMapWriter& writer, const std::string& programFolder,
                                     std::span<const Row> rows, const WalkHooks& hooks, const MapOptions& options)
{
    TemporaryFileSet files(programFolder, options.gzip);
    TemporaryXmlMap map;
    map.stamps = WriteXmlMap(writer, files, rows, hooks, options);
    // File 0 is the map itself, or the index when there are parts.
    map.map = files.PathOf(0);
    for (std::size_t n = 1; n <= map.stamps.size(); ++n)
        map.parts.push_back(files.PathOf(static_cast<int>(n)));
    // Kept with the files because CopyXmlMapFiles writes the index anew and needs the same values,
    // protocol and line ends.
    map.values = writer.values();
    map.protocol = writer.protocol();
    map.style = writer.style();
    map.gzip = options.gzip;
    return map;
}

std::vector<std::string> CopyXmlMapFiles(const TemporaryXmlMap& map, const std::string& chosen)
{
    std::vector<std::string> written;
    for (std::size_t i = 0; i < map.parts.size(); ++i)
        written.push_back(FolderOf(chosen) + PartFileName(chosen, static_cast<int>(i + 1), map.gzip));
    // Goes behind the parts, so that written[i] is the destination of parts[i] in the copying
    // loop.
    written.push_back(chosen);
    // Taken before the old index is read and kept to the end of the function, so that reading,
    // copying and removing the stale parts happen under one lock.
    MapLock lock = *MapLock::Take(chosen, MapLock::Mode::Write);
    lock.Claim({FolderOf(sysio::ReplacedPath(chosen)), FolderOf(chosen)});
    const std::vector<std::string> stale = StaleParts(chosen, map.values, written);
    for (std::size_t i = 0; i < map.parts.size(); ++i)
        CopyMapFile(map.parts[i], written[i]);
    // A single map is copied as it is. The temporary index is not, since it names parts after
    // "sitemap.xml" at the site's root and the chosen name or folder may differ; it is written
    // again once the parts are in place.
    if (map.parts.empty()) {
        CopyMapFile(map.map, chosen);
    } else {
        AtomicFile index(chosen);
        if (map.gzip)
            index.writer().CompressWithGzip();
        index.writer().SetLineEnd(LineEndOf(map.style));
        WriteIndexOfParts(index.writer(), map.values, map.protocol, chosen, map.gzip, map.stamps);
        index.Commit();
    }
    RemoveFiles(stale);
    return written;
}

}  // namespace sitemap
