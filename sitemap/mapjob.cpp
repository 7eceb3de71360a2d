/*
 * Turns the choice of map types into kinds and writes one map per job, either straight to its
 * target or first to temporary files. The XML map takes its own path in both cases, because it may
 * become several files; the other kinds go through MakeWriter and give a single file. StageMap's
 * result remembers which of the two it holds, and CopyTo picks the matching copy.
 */
#include "sitemap/mapjob.h"

#include "sitemap/atomicfile.h"
#include "sitemap/googlemap.h"

namespace sitemap {

namespace {

// The values are the radio indexes FromTypeIndex receives, so they must stay in step with the
// window.
enum TypeIndex { kGoogleOnly = 0, kCommonOnly = 1, kBothTypes = 2 };

GoogleMapWriter XmlWriter(const MapJob& job)
{
    return GoogleMapWriter(job.values, job.programFolder, job.lastModTicked, job.options);
}

void TellWarnings(const MapWriter& writer, const WalkHooks& hooks)
{
    // The hook may be unset, and calling an empty std::function throws.
    if (hooks.warning)
        for (const std::string& warning : writer.Warnings())
            hooks.warning(warning);
}

}  // namespace

MapChoice MapChoice::FromTypeIndex(int index, bool urlList)
{
    // An index outside 0 to 2 chooses neither map, which leaves the URL list alone if urlList is
    // set.
    return {index == kGoogleOnly || index == kBothTypes, index == kCommonOnly || index == kBothTypes, urlList};
}

std::optional<MapChoice> MapChoice::FromTypeName(std::string_view name, bool urlList)
{
    if (name == "google")
        return FromTypeIndex(kGoogleOnly, urlList);
    if (name == "common")
        return FromTypeIndex(kCommonOnly, urlList);
    if (name == "both")
        return FromTypeIndex(kBothTypes, urlList);
    return std::nullopt;
}

bool MapChoice::Includes(MapKind kind) const
{
    switch (kind) {
    case MapKind::Google:
        return google;
    case MapKind::Common:
        return common;
    case MapKind::UrlList:
        break;
    }
    return urlList;
}

std::vector<MapKind> MapChoice::Kinds() const
{
    std::vector<MapKind> kinds;
    for (const MapKind kind : {MapKind::Google, MapKind::Common, MapKind::UrlList})
        if (Includes(kind))
            kinds.push_back(kind);
    return kinds;
}

std::string MapFileName(MapKind kind, std::string chosen, const MapOptions& options)
{
    // "map.xml" becomes "map.xml.gz" and "map.xml.gz" stays; the test minds letter case, so
    // "map.GZ" becomes "map.GZ.gz".
    if (kind == MapKind::Google && options.gzip && !chosen.ends_with(".gz"))
        chosen += ".gz";
    return chosen;
}

void WriteMapTo(const MapJob& job, std::span<const Row> rows, const WalkHooks& hooks, const std::string& target)
{
    if (job.kind == MapKind::Google) {
        GoogleMapWriter writer = XmlWriter(job);
        WriteXmlMapFiles(writer, target, rows, hooks, job.options);
        // Asked for only after the rows are written; when writing throws, no warnings are told.
        TellWarnings(writer, hooks);
        return;
    }
    const auto writer = MakeWriter(job.kind, job.values, job.programFolder, job.lastModTicked, job.options);
    WriteMapFile(*writer, target, rows, hooks);
    TellWarnings(*writer, hooks);
}

StagedMap StageMap(const MapJob& job, std::span<const Row> rows, const WalkHooks& hooks)
{
    if (job.kind == MapKind::Google) {
        GoogleMapWriter writer = XmlWriter(job);
        StagedMap staged(WriteTemporaryXmlMap(writer, job.programFolder, rows, hooks, job.options));
        TellWarnings(writer, hooks);
        return staged;
    }
    const auto writer = MakeWriter(job.kind, job.values, job.programFolder, job.lastModTicked, job.options);
    StagedMap staged(WriteTemporaryMap(job.kind, *writer, job.programFolder, rows, hooks));
    TellWarnings(*writer, hooks);
    return staged;
}

std::vector<std::string> StagedMap::CopyTo(const std::string& chosen) const
{
    // The variant holds one of two types, so when this finds no TemporaryXmlMap the std::get below
    // cannot throw.
    if (const auto* xml = std::get_if<TemporaryXmlMap>(&files_))
        return CopyXmlMapFiles(*xml, chosen);
    CopyMapFile(std::get<std::string>(files_), chosen);
    return {chosen};
}

}  // namespace sitemap
