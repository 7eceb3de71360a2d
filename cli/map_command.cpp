#include "map_command.h"

#include "atomicfile.h"
#include "exit_codes.h"
#include "fileerror.h"
#include "interrupt_watch.h"
#include "map_rows.h"
#include "programfolder.h"
#include "progress_line.h"
#include "run.h"
#include "search_run.h"
#include "matching.h"
#include "targets.h"

#include <atomic>
#include <cstdio>
#include <vector>

namespace {

struct MapJob {
    sitemap::MapKind Kind;
    std::string Target;
};

std::vector<MapJob> SelectedMaps(const MapOptions& o)
{
    std::vector<MapJob> jobs;
    if (o.Type != "common")
        jobs.push_back({sitemap::MapKind::Google, o.Xml});
    if (o.Type != "google")
        jobs.push_back({sitemap::MapKind::Common, o.Html});
    return jobs;
}

std::string MapName(sitemap::MapKind kind)
{
    return kind == sitemap::MapKind::Google ? "Google Site Map" : "Common Site Map";
}

}  // namespace

CLI::App* AddMapCommand(CLI::App& App, MapOptions& o)
{
    CLI::App* map = App.add_subcommand("map", "Search a site's folder and write its XML and HTML site maps");
    map->add_option("FOLDER", o.Folder, "The site's local folder")->required();
    map->add_option("--url", o.Url, "The site's base URL")->required();
    AddSearchOptions(map, o.Search);
    map->add_option("--type", o.Type, "Which maps to write")
        ->check(CLI::IsMember({"google", "common", "both"}))
        ->capture_default_str();
    map->add_flag("--lastmod", o.LastMod, "Give every XML entry its file's last modification time");
    map->add_option("--zone", o.Zone, "Time zone of the lastmod times, in whole hours")
        ->check(CLI::Range(-12, 13))
        ->capture_default_str();
    map->add_option("--xml", o.Xml, "Where the XML site map goes")->capture_default_str()->type_name("FILE");
    map->add_option("--html", o.Html, "Where the HTML site map goes")->capture_default_str()->type_name("FILE");
    return map;
}

int RunMap(const MapOptions& o)
{
    if (const auto missing = sitemap::MissingInputMessage(o.Folder, o.Url)) {
        std::fprintf(stderr, "brindle-cli map: %s\n", missing->c_str());
        return ToInt(ExitCode::Usage);
    }
    // The folder is the search's location and the base of every row's relative folder.
    const std::string localFolder = findfile::AbsolutePath(o.Folder);
    FindOptions search = o.Search;
    search.Locations = {localFolder};
    const std::string base = findfile::AddTrailingBackslash(localFolder);

    std::vector<sitemap::Row> rows;
    const SearchRun found = RunSearch(search, "map", [&](const std::string& folder, const findfile::TSearchRec& entry) {
        rows.push_back(MapRow(folder, entry.Name, base));
    });
    if (!found.Summary.empty())
        std::fprintf(stderr, "%s\n", found.Summary.c_str());
    if (found.Failed)
        return ToInt(ExitCode::Failure);
    if (found.Aborted)
        return ToInt(ExitCode::Interrupted);

    const sitemap::RunValues values = sitemap::MakeRunValues(localFolder, o.Url, o.Zone);
    const std::string programFolder = sitemap::ProgramFolder();
    std::atomic<bool> interrupted{false};
    InterruptWatch interrupts([&interrupted] { interrupted = true; });
    bool failed = false;
    for (const MapJob& job : SelectedMaps(o)) {
        const bool lastMod = o.LastMod;
        ProgressLine progress(true);
        try {
            auto writer = sitemap::MakeWriter(job.Kind, values, programFolder, [lastMod] { return lastMod; });
            // A target that cannot be created is reported and the next map still written,
            // as a failed copy is in the desktop program.
            std::optional<sitemap::AtomicFile> file;
            try {
                file.emplace(job.Target);
            } catch (const sitemap::FileError& e) {
                std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
                failed = true;
                continue;
            }
            sitemap::WalkHooks hooks;
            hooks.stopRequested = [&interrupted] { return interrupted.load(); };
            hooks.progress = [&](std::size_t done, std::size_t total) {
                progress.Show(sitemap::ProgressText(job.Kind, done, total), done == total);
            };
            sitemap::WriteMap(*writer, file->writer(), rows, hooks);
            progress.Clear();
            if (interrupted) {
                std::fprintf(stderr, "brindle-cli map: interrupted; %s left as it was\n", job.Target.c_str());
                return ToInt(ExitCode::Interrupted);
            }
            try {
                file->Commit();
            } catch (const sitemap::FileError& e) {
                std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
                failed = true;
                continue;
            }
            std::fprintf(stderr, "%s written to %s\n", MapName(job.Kind).c_str(), job.Target.c_str());
        } catch (const sitemap::FileError& e) {
            // Reading a template or a page, or writing the map, failed: the run stops here.
            progress.Clear();
            std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
            return ToInt(ExitCode::Failure);
        }
    }
    return ToInt(failed ? ExitCode::Failure : ExitCode::Success);
}
