/*
 * Writes several maps in one walk over the rows: a sink per map receives each row, and a failing
 * map drops its sink while the others may go on. Write opens the sinks, feeds them from the walk
 * and ends them; Commit, called afterwards, puts the ended ones in place. Both route a FileError
 * through Fail, which decides whether the maps after the failed one are given up too. A null sink
 * is the shared sign that a map is out, so the loops ask Live before touching one.
 */
#include "sitemap/mappass.h"

#include "sitemap/atomicfile.h"
#include "sitemap/claimset.h"
#include "sitemap/googlemap.h"
#include "sitemap/partnames.h"
#include "sitemap/splitmap.h"

namespace sitemap {

namespace {

// Rows go to parts_, which works through the writer and the target files. Members are built in the
// order they are declared, so parts_ must stay last: it is constructed from the other two.
class XmlSink : public MapSink {
public:
    XmlSink(const MapJob& job, const std::string& target)
        : writer_(job.values, job.programFolder, job.lastModTicked, job.options),
          files_(target, job.options.gzip, job.values),
          parts_(writer_, files_, job.options)
    {
    }
    std::string PagesToRead() const override { return writer_.PagesToRead(); }
    void Entry(const Row& row, const std::string& rowPath, const PageFacts& facts) override
    {
        parts_.Entry(row, rowPath, facts);
    }
    void End() override { parts_.Finish(); }
    void Commit() override { files_.Commit(); }
    std::vector<std::string> Warnings() const override { return writer_.Warnings(); }

private:
    GoogleMapWriter writer_;
    XmlTargetFiles files_;
    XmlMapParts parts_;
};

class FileSink : public MapSink {
public:
    FileSink(const MapJob& job, const std::string& target)
        : writer_(MakeWriter(job.kind, job.values, job.programFolder, job.lastModTicked, job.options)), file_(target)
    {
        // Written while the sink is being opened, so a head that fails surfaces from OpenMapSink
        // and the map never gets a sink.
        writer_->Head(file_.writer());
    }
    std::string PagesToRead() const override { return writer_->PagesToRead(); }
    void Entry(const Row& row, const std::string& rowPath, const PageFacts& facts) override
    {
        writer_->Entry(file_.writer(), row, rowPath, facts);
    }
    void End() override
    {
        writer_->Tail(file_.writer());
        file_.FinishInBackground();
    }
    void Commit() override { file_.Commit(); }
    std::vector<std::string> Warnings() const override { return writer_->Warnings(); }

private:
    std::unique_ptr<MapWriter> writer_;
    AtomicFile file_;
};

// Whether the error is about the map's own file(s) rather than what goes into them.
bool ErrorOfOwnFiles(const PassedMap& map, const FileError& error)
{
    // A Google map can be spread over an index and parts, so the path is matched against the names
    // such a map may have; other kinds have the one target.
    return map.job.kind == MapKind::Google ? IsXmlMapFile(error.path(), map.target, map.job.options.gzip)
                                           : error.path() == map.target;
}

// Whether the maps name a row by one URL and judge it alike, so that one set of URLs serves
// them all.
bool SameUrls(const std::vector<PassedMap>& maps)
{
    for (const PassedMap& map : maps) {
        const MapOptions& a = map.job.options;
        const MapOptions& b = maps.front().job.options;
        // One map with a leftOut log is enough to refuse sharing. Comparing with the first map
        // suffices, since equality carries over to the rest.
        if (a.leftOut || a.cleanUrls != b.cleanUrls || a.dropExtension != b.dropExtension ||
            a.respectNoindex != b.respectNoindex || a.indexableOnly != b.indexableOnly || a.robotsTxt != b.robotsTxt ||
            a.style != b.style || a.excludedUrls != b.excludedUrls || a.ownOutput != b.ownOutput)
            return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<MapSink> OpenMapSink(const MapJob& job, const std::string& target)
{
    if (job.kind == MapKind::Google)
        return std::make_unique<XmlSink>(job, target);
    return std::make_unique<FileSink>(job, target);
}

// Records the error and drops the map's sink. With three maps, a page error in map 1 sets its
// stopsRun and abandons map 2, while map 0 goes on; an error on map 1's own file leaves both
// others running.
void MapPass::Fail(std::size_t index, const FileError& error)
{
    PassedMap& map = maps_[index];
    map.error = error;
    map.stopsRun = !ErrorOfOwnFiles(map, error);
    sinks_[index].reset();
    if (!map.stopsRun)
        return;
    for (std::size_t later = index + 1; later < maps_.size(); ++later) {
        maps_[later].abandoned = true;
        sinks_[later].reset();
    }
}

void MapPass::Write(RowSource& rows, const WalkHooks& hooks)
{
    std::shared_ptr<ClaimSet> claims;
    if (maps_.size() > 1 && SameUrls(maps_)) {
        claims = std::make_shared<ClaimSet>(true);
        // Must come before the sinks are opened, because they are given the job's options at
        // construction.
        for (PassedMap& map : maps_)
            map.job.options.sharedClaims = claims;
    }
    sinks_.clear();
    // Sized with null sinks first: Fail and Live index into this vector even while maps are still
    // being opened.
    sinks_.resize(maps_.size());
    ended_.assign(maps_.size(), false);
    for (std::size_t i = 0; i < maps_.size(); ++i) {
        // Set by Fail when an earlier map in this same loop could not be opened for a reason
        // beyond its own file.
        if (maps_[i].abandoned)
            continue;
        try {
            sinks_[i] = OpenMapSink(maps_[i].job, maps_[i].target);
        } catch (const FileError& e) {
            Fail(i, e);
        }
    }
    // Which maps look at the pages: those read them once for all.
    std::vector<bool> readsPages(maps_.size(), false);
    std::string pagesFolder;
    for (std::size_t i = 0; i < maps_.size(); ++i) {
        if (!Live(i))
            continue;
        const std::string folder = sinks_[i]->PagesToRead();
        readsPages[i] = !folder.empty();
        if (readsPages[i])
            pagesFolder = folder;
    }
    // Content dates need every page whole, whichever maps show the pages' facts.
    if (hooks.contentDates && pagesFolder.empty() && !maps_.empty())
        pagesFolder = maps_.front().job.values.siteFolder;
    auto anyLive = [&] {
        for (std::size_t i = 0; i < maps_.size(); ++i)
            if (Live(i))
                return true;
        return false;
    };
    WalkHooks walk = hooks;
    // Also ends the walk once no map is left to write, so the remaining rows are not read for
    // nothing.
    walk.stopRequested = [&]() -> bool { return (hooks.stopRequested && hooks.stopRequested()) || !anyLive(); };
    const PageFacts none;
    walk.pageUnread = [&](const Row& row, const std::string& rowPath, std::exception_ptr error) {
        // Once per row and before any map sees it, here as in the normal row callback, since the
        // maps share the one set.
        if (claims)
            claims->NextRow();
        // The first map that reads the pages fails on it; the maps before it go on. A page that
        // cannot be dated stops every map: none may be written with a wrong date.
        for (std::size_t i = 0; i < maps_.size(); ++i) {
            if (!Live(i))
                continue;
            // A map that needs nothing from the pages still gets its entry, with empty facts,
            // unless dates depend on the content.
            if (!readsPages[i] && !hooks.contentDates) {
                if (!rowPath.empty()) {
                    try {
                        sinks_[i]->Entry(row, rowPath, none);
                    } catch (const FileError& e) {
                        Fail(i, e);
                    }
                }
                continue;
            }
            try {
                // Rethrown to get the FileError back out of the pointer; an exception of another
                // type leaves this callback.
                std::rethrow_exception(error);
            } catch (const FileError& e) {
                Fail(i, e);
            }
            return;
        }
    };
    WalkRows(rows, walk, pagesFolder, [&](const Row& row, const std::string& rowPath, const PageFacts& facts) {
        if (claims)
            claims->NextRow();
        for (std::size_t i = 0; i < maps_.size(); ++i) {
            // Asked anew for each map, as a failure of an earlier map in this loop may have
            // dropped this one's sink.
            if (!Live(i))
                continue;
            try {
                // Pages may be read for another map or for content dates alone; a map that did not
                // ask for them gets empty facts all the same.
                sinks_[i]->Entry(row, rowPath, readsPages[i] ? facts : none);
            } catch (const FileError& e) {
                Fail(i, e);
            }
        }
    });
    // Asks the caller's hook, not the combined one. Returning here leaves every ended_ flag false,
    // so a later Commit puts nothing in place.
    if (hooks.stopRequested && hooks.stopRequested())
        return;
    for (std::size_t i = 0; i < maps_.size(); ++i) {
        if (!Live(i))
            continue;
        try {
            sinks_[i]->End();
            // Reached only when End did not throw; Commit relies on it to pass over unfinished
            // maps.
            ended_[i] = true;
        } catch (const FileError& e) {
            Fail(i, e);
        }
    }
}

void MapPass::Commit()
{
    for (std::size_t i = 0; i < maps_.size(); ++i) {
        if (!Live(i) || !ended_[i])
            continue;
        try {
            sinks_[i]->Commit();
            maps_[i].written = true;
            // Taken before the sink is released below, since the warnings come from its writer.
            maps_[i].warnings = sinks_[i]->Warnings();
        } catch (const FileError& e) {
            Fail(i, e);
        }
        sinks_[i].reset();
    }
}

}  // namespace sitemap
