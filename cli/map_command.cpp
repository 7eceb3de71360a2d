#include "cli/map_command.h"

#include "cli/exit_codes.h"
#include "sitemap/fileerror.h"
#include "cli/interrupt_watch.h"
#include "cli/map_rows.h"
#include "sitemap/programfolder.h"
#include "cli/progress_line.h"
#include "sitemap/run.h"
#include "cli/search_run.h"
#include "sitemap/mapjob.h"
#include "sitemap/mappass.h"
#include "sitemap/rowstream.h"
#include "sitemap/leftout.h"
#include "sitemap/robotsfile.h"
#include "findfile/matching.h"
#include "findfile/targets.h"
#include "sitemap/contentdating.h"
#include "sitemap/dateledger.h"
#include "sitemap/dryrun.h"
#include "sitemap/gitdates.h"
#include "sitemap/mapchanges.h"
#include "sitemap/maplock.h"
#include "sitemap/ownoutput.h"
#include "sitemap/partnames.h"
#include "sitemap/pagedates.h"
#include "sitemap/textutil.h"
#include "sitemap/urlpattern.h"
#include "sysio/fileio.h"
#include "sysio/replacefile.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <cstdio>
#include <vector>

namespace {

sitemap::MapOptions WriterOptions(const MapCommandOptions& o, sitemap::DateSource dateSource)
{
    sitemap::MapOptions options;
    options.style = o.Classic ? sitemap::MapStyle::Classic : sitemap::MapStyle::Modern;
    options.dateSource = dateSource;
    options.protocol = o.Protocol == "0.9" ? sitemap::Protocol::V09 : sitemap::Protocol::V084;
    options.gzip = o.Gzip;
    options.cleanUrls = o.CleanUrls;
    options.respectNoindex = o.RespectNoindex;
    options.indexableOnly = o.IndexableOnly;
    options.dropExtension = o.DropExtension;
    if (!o.Explain.empty())
        options.leftOut = std::make_shared<sitemap::LeftOutLog>();
    options.hreflang = o.Hreflang;
    options.htmlLayout = o.HtmlLayout == "tree" ? sitemap::HtmlLayout::Tree : sitemap::HtmlLayout::Flat;
    if (!o.ExcludeUrls.empty()) {
        auto patterns = std::make_shared<sitemap::UrlPatterns>();
        for (const std::string& pattern : o.ExcludeUrls)
            patterns->Add(pattern);
        options.excludedUrls = std::move(patterns);
    }
    return options;
}


// One map to write and the file it goes to.
struct MapTarget {
    sitemap::MapKind Kind;
    std::string File;
};

std::vector<MapTarget> SelectedMaps(const MapCommandOptions& o, const sitemap::MapOptions& options)
{
    std::vector<MapTarget> targets;
    for (const sitemap::MapKind kind : sitemap::MapChoice::FromTypeName(o.Type, !o.Txt.empty())->Kinds()) {
        const std::string& chosen =
            kind == sitemap::MapKind::Google ? o.Xml : kind == sitemap::MapKind::Common ? o.Html : o.Txt;
        targets.push_back({kind, sitemap::MapFileName(kind, chosen, options)});
    }
    return targets;
}

const char* OptionName(sitemap::MapKind kind)
{
    switch (kind) {
    case sitemap::MapKind::Google:
        return "--xml";
    case sitemap::MapKind::Common:
        return "--html";
    case sitemap::MapKind::UrlList:
        break;
    }
    return "--txt";
}

// The file a path names once made absolute, its folders' links followed as far as they exist.
std::string ResolvedPath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(findfile::AbsolutePath(path), ec);
    return ec ? findfile::AbsolutePath(path) : resolved.string();
}

// Whether two targets are one file: the same path once made absolute (or its links followed),
// or the same file on disk (a link, or another path to it).
bool SameFile(const std::string& a, const std::string& b)
{
    if (findfile::AbsolutePath(a) == findfile::AbsolutePath(b) || ResolvedPath(a) == ResolvedPath(b))
        return true;
    struct stat x {}, y {};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

std::string FolderOf(const std::string& path)
{
    return std::string(findfile::ExtractFilePath(path));
}

// Whether path names a part that the XML map at xmlFile may have beside it, as given or through
// its links.
bool IsPartOf(const std::string& path, const std::string& xmlFile, bool gzip)
{
    const std::string_view name = findfile::ExtractFileName(path);
    const std::string folder = ResolvedPath(FolderOf(findfile::AbsolutePath(xmlFile)));
    for (const std::string& spelled : {ResolvedPath(FolderOf(findfile::AbsolutePath(path))) + "/" + std::string(name),
                                       ResolvedPath(path)}) {
        if (ResolvedPath(FolderOf(spelled)) == folder &&
            sitemap::PartNumberOf(findfile::ExtractFileName(spelled), xmlFile, gzip))
            return true;
    }
    return false;
}

// One file the run writes, and what on the command line makes it written.
struct Output {
    std::string what;
    std::string file;
    bool xmlMap = false;  // its parts are the run's files too
};

// Every file the run writes, the maps first: the map files, the ledger, the reports, robots.txt,
// and the lock of lockFile.
std::vector<Output> RunOutputs(const MapCommandOptions& o, const std::vector<MapTarget>& targets,
                               const sitemap::RunValues& values, bool contentLedger, const std::string& lockFile)
{
    std::vector<Output> outputs;
    for (const MapTarget& target : targets)
        outputs.push_back({OptionName(target.Kind), target.File, target.Kind == sitemap::MapKind::Google});
    for (const MapTarget& target : targets)
        if (contentLedger && target.Kind == sitemap::MapKind::Google)
            outputs.push_back({"the ledger (--lastmod-from content)", sitemap::LedgerPathFor(target.File)});
    if (!o.Explain.empty())
        outputs.push_back({"--explain", o.Explain});
    if (!o.Changes.empty())
        outputs.push_back({"--changes", o.Changes});
    // robots.txt is written only for a site at its host's root.
    if (o.RobotsTxtSitemap && !sitemap::RobotsTxtOutOfReach(values.baseUrl, ""))
        outputs.push_back({"robots.txt (--robots-txt-sitemap)", sitemap::RobotsTxtPath(values.siteFolder)});
    outputs.push_back({"the map's lock", sitemap::MapLockPath(lockFile)});
    return outputs;
}

// A message when two of the run's files would be one, each overwriting the other.
std::optional<std::string> SharedTarget(const std::vector<Output>& outputs, bool gzip)
{
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const Output& a = outputs[i];
            const Output& b = outputs[j];
            if (SameFile(a.file, b.file))
                return a.what + " and " + b.what + " name the same file: " + b.file;
            if (a.xmlMap && IsPartOf(b.file, a.file, gzip))
                return b.what + " names a part of the " + a.what + " map: " + b.file;
            if (b.xmlMap && IsPartOf(a.file, b.file, gzip))
                return a.what + " names a part of the " + b.what + " map: " + a.file;
        }
    }
    return std::nullopt;
}

// The folders the run's temporary files go to: beside each file, or beside what its link leads to.
std::vector<std::string> OutputFolders(const std::vector<Output>& outputs)
{
    std::vector<std::string> folders;
    for (const Output& output : outputs) {
        const std::string file = findfile::AbsolutePath(output.file);
        for (const std::string& folder : {FolderOf(file), FolderOf(sysio::ReplacedPath(file))})
            if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(folder);
    }
    return folders;
}

// The map's lock, taken before anything of the map is read: waits while another run writes the
// same map (saying so), or with --no-wait gives up. Nothing after saying why not.
std::optional<sitemap::MapLock> LockMap(const MapCommandOptions& o, const std::string& mapFile,
                                        const std::vector<Output>& outputs)
{
    const auto mode = o.Check ? sitemap::MapLock::Mode::Check : sitemap::MapLock::Mode::Write;
    try {
        std::optional<sitemap::MapLock> lock = sitemap::MapLock::Take(mapFile, mode, !o.NoWait, [&] {
            std::fprintf(stderr, "brindle-cli map: another run is writing %s; waiting for it to end\n",
                         mapFile.c_str());
        });
        if (!lock) {
            std::fprintf(stderr, "brindle-cli map: another run is writing %s; not waiting (--no-wait)\n",
                         mapFile.c_str());
            return std::nullopt;
        }
        const std::vector<std::string> removed = lock->Claim(OutputFolders(outputs));
        if (!removed.empty() && !o.Search.Quiet)
            std::fprintf(stderr, "Removed %zu temporary file(s) that a stopped run on %s left\n", removed.size(),
                         mapFile.c_str());
        return lock;
    } catch (const sitemap::FileError& e) {
        std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
        return std::nullopt;
    }
}

// The files this run writes, which are no pages of the site when they lie in its folder.
std::shared_ptr<const sitemap::OwnOutput> OwnFiles(const MapCommandOptions& o, const std::string& siteFolder,
                                                   const std::vector<MapTarget>& targets, bool gzip,
                                                   const std::string& lockedMap)
{
    auto own = std::make_shared<sitemap::OwnOutput>(siteFolder);
    own->Add(findfile::AbsolutePath(sitemap::MapLockPath(lockedMap)));
    for (const MapTarget& target : targets) {
        const std::string file = findfile::AbsolutePath(target.File);
        if (target.Kind == sitemap::MapKind::Google) {
            own->AddXmlMap(file, gzip);
            own->Add(sitemap::LedgerPathFor(file));
        } else {
            own->Add(file);
        }
    }
    for (const std::string* report : {&o.Explain, &o.Changes})
        if (!report->empty())
            own->Add(findfile::AbsolutePath(*report));
    return own;
}

// Each warning once: the maps of a run judge their pages alike and would say the same.
class WarningLines {
public:
    void Tell(const std::string& message)
    {
        if (told_.insert(message).second)
            std::fprintf(stderr, "brindle-cli map: warning: %s\n", sitemap::VisibleText(message).c_str());
    }

private:
    std::set<std::string> told_;
};

// The skip folders as the search takes them: a relative one lies below the site folder, as
// --include's folders do; one that is no folder is named in a warning.
std::vector<std::string> SkipFoldersInSite(const std::vector<std::string>& given, const std::string& siteFolder)
{
    std::vector<std::string> folders;
    for (const std::string& folder : given) {
        std::string path = folder.starts_with('/') ? folder : siteFolder + folder;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            std::fprintf(stderr, "brindle-cli map: warning: --skip-folder %s: no such folder in %s\n", folder.c_str(),
                         siteFolder.c_str());
        folders.push_back(std::move(path));
    }
    return folders;
}

// Thrown from the walk when Ctrl-C is pressed, so that no file replaces its target.
struct Interrupted {};

// Writes the --explain report; false after saying why it could not be written.
bool TellLeftOut(const MapCommandOptions& o, const sitemap::MapOptions& options)
{
    if (!options.leftOut)
        return true;
    try {
        sysio::ReplaceWholeFile(o.Explain, sitemap::LeftOutReport(options.leftOut->Pages()));
    } catch (const sitemap::FileError& e) {
        std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
        return false;
    }
    if (!o.Search.Quiet)
        std::fprintf(stderr, "%zu page(s) left out, listed in %s\n", options.leftOut->Count(), o.Explain.c_str());
    return true;
}

// Names the XML map (or its index) in the site folder's robots.txt; false after saying why not.
bool NameMapInRobotsTxt(const sitemap::RunValues& values, const std::vector<MapTarget>& targets, bool quiet)
{
    for (const MapTarget& target : targets) {
        if (target.Kind != sitemap::MapKind::Google)
            continue;
        const sitemap::MapLocation where =
            sitemap::LocateMap(values.siteFolder, values.baseUrl, findfile::AbsolutePath(target.File));
        if (const auto advice = sitemap::RobotsTxtOutOfReach(values.baseUrl, where.url)) {
            std::fprintf(stderr, "brindle-cli map: warning: %s\n", advice->c_str());
            continue;
        }
        if (where.outsideSite)
            std::fprintf(stderr,
                         "brindle-cli map: warning: %s lies outside the site folder; the file must be uploaded to "
                         "the site's root for robots.txt to name it rightly\n",
                         target.File.c_str());
        try {
            sitemap::WriteSitemapLine(values.siteFolder, where.url);
        } catch (const sitemap::FileError& e) {
            std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
            return false;
        }
        if (!quiet)
            std::fprintf(stderr, "Sitemap line for %s written to %s\n", where.url.c_str(),
                         sitemap::RobotsTxtPath(values.siteFolder).c_str());
    }
    return true;
}

// What the run would make of the site folder's robots.txt: its path and its text with the XML
// map's Sitemap line, or nothing for a site below its host's root, where none is written.
// FileError when robots.txt cannot be read.
std::optional<std::pair<std::string, std::string>> RobotsTxtToBe(const sitemap::RunValues& values,
                                                                 const std::vector<MapTarget>& targets)
{
    for (const MapTarget& target : targets) {
        if (target.Kind != sitemap::MapKind::Google)
            continue;
        const sitemap::MapLocation where =
            sitemap::LocateMap(values.siteFolder, values.baseUrl, findfile::AbsolutePath(target.File));
        if (sitemap::RobotsTxtOutOfReach(values.baseUrl, where.url))
            return std::nullopt;
        const std::string path = sitemap::RobotsTxtPath(values.siteFolder);
        return std::pair(path, sitemap::WithSitemapLine(sysio::ReadWholeFile(path).value_or(""), where.url));
    }
    return std::nullopt;
}

// Says what the search could not read, which the maps leave out; false when there was any.
bool TellUnreadable(const SearchRun& found)
{
    if (found.UnreadableFolders == 0 && found.UnreadableFiles == 0)
        return true;
    std::fprintf(stderr, "brindle-cli map: the maps leave out %d folder(s) and %d file(s) that could not be read\n",
                 found.UnreadableFolders, found.UnreadableFiles);
    return false;
}

// With --indexable-only, the site's robots.txt goes into the options; false after saying why
// it could not be read.
bool ReadRobotsTxt(const MapCommandOptions& o, const sitemap::RunValues& values, sitemap::MapOptions& options)
{
    if (!o.IndexableOnly)
        return true;
    try {
        bool ignored = false, truncated = false;
        options.robotsTxt = sitemap::ReadCrawlerRules(values.siteFolder, values.baseUrl, &ignored, &truncated);
        if (truncated)
            std::fprintf(stderr, "brindle-cli map: warning: %s\n",
                         sitemap::RobotsTxtTruncatedWarning(values.siteFolder).c_str());
        if (ignored)
            std::fprintf(stderr,
                         "brindle-cli map: warning: %s is not read: crawlers read only the robots.txt at the root "
                         "of %s's host\n",
                         sitemap::RobotsTxtPath(values.siteFolder).c_str(), values.baseUrl.c_str());
    } catch (const sitemap::FileError& e) {
        std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
        return false;
    }
    return true;
}

// The reports that follow the maps: the left-out list, the robots.txt line and the list of
// changes against urlsBefore (what xmlFile held before); false after saying why any could not
// be written.
bool WriteReports(const MapCommandOptions& o, const sitemap::MapOptions& options, const sitemap::RunValues& values,
                  const std::vector<MapTarget>& targets, const std::string& xmlFile, bool xmlWritten, bool xmlFailed,
                  const std::vector<sitemap::MapUrl>& urlsBefore)
{
    bool written = TellLeftOut(o, options);
    if (o.RobotsTxtSitemap && !xmlFailed && !NameMapInRobotsTxt(values, targets, o.Search.Quiet))
        written = false;
    if (!xmlWritten || o.Changes.empty())
        return written;
    try {
        sysio::ReplaceWholeFile(o.Changes, sitemap::ChangesText(urlsBefore, sitemap::ReadMapUrls(xmlFile, values)));
    } catch (const sitemap::FileError& e) {
        std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
        return false;
    }
    return written;
}

// The run without holding its rows: the maps are written as the search reports the rows, on a
// thread of their own, each row going to every map at once through a few blocks of rows, and
// put in place when the search has ended well. The file times and the content ledger date the
// rows this way; the git history needs them all first.
int StreamMaps(const MapCommandOptions& o, const sitemap::RunValues& values, sitemap::MapOptions& options,
               const std::vector<MapTarget>& targets, const std::string& xmlFile, const FindOptions& search,
               const std::string& localFolder, bool lastMod, sitemap::DateSource dateSource)
{
    const bool quiet = o.Search.Quiet;
    if (!ReadRobotsTxt(o, values, options))
        return ToInt(ExitCode::Failure);
    std::shared_ptr<sitemap::ContentDating> contentDates;
    if (lastMod && dateSource == sitemap::DateSource::Content) {
        try {
            contentDates = std::make_shared<sitemap::ContentDating>(values, options, sitemap::LedgerPathFor(xmlFile));
        } catch (const sitemap::FileError& e) {
            std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
            return ToInt(ExitCode::Failure);
        }
    }
    const std::string programFolder = sitemap::ProgramFolder();
    std::vector<sitemap::PassedMap> maps;
    for (const MapTarget& target : targets) {
        sitemap::MapJob job{target.Kind, values, programFolder, {}, options};
        if (lastMod)
            job.lastModTicked = [] { return true; };
        sitemap::PassedMap map;
        map.job = std::move(job);
        map.target = target.File;
        maps.push_back(std::move(map));
    }
    sitemap::MapPass pass(std::move(maps));
    sitemap::RowStream stream;
    std::atomic<int> interrupted{0};  // the signal that asks to stop
    std::atomic<bool> cancelled{false};  // the search failed: nothing is put in place
    sitemap::WalkHooks hooks;
    hooks.stopRequested = [&]() -> bool {
        if (interrupted != 0)
            throw Interrupted{};
        return cancelled;
    };
    hooks.contentDates = contentDates;
    bool writerInterrupted = false;
    std::exception_ptr writerError;
    std::thread writer;
    // Started with the first row, once the search has its signals in hand: the writing thread
    // must not take a Ctrl-C itself.
    auto startWriting = [&] {
        writer = std::thread([&] {
            try {
                pass.Write(stream, hooks);
            } catch (const Interrupted&) {
                writerInterrupted = true;
            } catch (...) {
                writerError = std::current_exception();
            }
            stream.Stop();
        });
    };
    const std::string base = findfile::AddTrailingBackslash(localFolder);
    const SearchRun found = RunSearch(search, "map", [&](const std::string& folder, const findfile::TSearchRec& entry) {
        if (!writer.joinable())
            startWriting();
        FillMapRow(stream.Slot(), folder, entry, base);
        stream.Push();
    });
    stream.Close();
    if (found.Failed)
        cancelled = true;
    if (found.Aborted)
        interrupted = found.Signal;
    const bool searched = !found.Failed && !found.Aborted;
    if (!writer.joinable() && searched)
        startWriting();  // no rows: the maps hold their heads and tails
    if (!quiet && !found.Summary.empty())
        std::fprintf(stderr, "%s\n", found.Summary.c_str());
    if (contentDates && searched && contentDates->CorruptLines() > 0)
        std::fprintf(stderr, "brindle-cli map: warning: skipped %zu corrupt line(s) of the ledger %s\n",
                     contentDates->CorruptLines(), contentDates->LedgerPath().c_str());
    if (contentDates && searched && !contentDates->LeftAlone().empty())
        std::fprintf(stderr, "brindle-cli map: warning: %s\n", contentDates->LeftAlone().c_str());
    // What the XML map held before this run replaced it.
    std::vector<sitemap::MapUrl> urlsBefore;
    if (!o.Changes.empty() && searched)
        urlsBefore = sitemap::ReadMapUrls(xmlFile, values);
    // To the end a signal is heard: it stops the maps' thread, and any wait on a FIFO among the
    // files, the reports' too.
    InterruptWatch interrupts([&interrupted](int signal) {
        int none = 0;
        interrupted.compare_exchange_strong(none, signal);
    });
    if (writer.joinable())
        writer.join();
    if (writerError)
        std::rethrow_exception(writerError);
    if (found.Failed)
        return ToInt(ExitCode::Failure);
    if (writerInterrupted || found.Aborted || interrupted != 0) {
        // A map whose FIFO was never opened for the stop is left as it was too.
        for (const sitemap::PassedMap& map : pass.Maps())
            if (!map.abandoned)
                std::fprintf(stderr, "brindle-cli map: interrupted; %s left as it was\n", map.target.c_str());
        return InterruptedStatus(found.Aborted ? found.Signal : interrupted.load());
    }
    pass.Commit();
    WarningLines warnings;
    bool failed = false;
    bool xmlWritten = false;
    bool xmlFailed = false;  // the XML map is not in place, so robots.txt must not name it
    for (const sitemap::PassedMap& map : pass.Maps()) {
        if (map.abandoned)
            continue;
        for (const std::string& warning : map.warnings)
            warnings.Tell(warning);
        if (map.written) {
            xmlWritten = xmlWritten || map.job.kind == sitemap::MapKind::Google;
            if (!quiet)
                std::fprintf(stderr, "%s written to %s\n", std::string(sitemap::TraitsOf(map.job.kind).name).c_str(),
                             map.target.c_str());
            continue;
        }
        std::fprintf(stderr, "brindle-cli map: %s\n", map.error->what());
        // As in the desktop program, a map that cannot be put in place is reported and the next
        // one still written; a template or a page that cannot be read stops the run here.
        if (map.stopsRun)
            return ToInt(ExitCode::Failure);
        failed = true;
        xmlFailed = xmlFailed || map.job.kind == sitemap::MapKind::Google;
    }
    if (!TellUnreadable(found))
        failed = true;
    if (!WriteReports(o, options, values, targets, xmlFile, xmlWritten, xmlFailed, urlsBefore))
        failed = true;
    // The ledger only after a run that wrote everything: a failed one keeps the old dates.
    try {
        if (contentDates && !failed)
            contentDates->Commit();
    } catch (const sitemap::FileError& e) {
        std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
        failed = true;
    }
    if (interrupted != 0)
        return InterruptedStatus(interrupted);
    return ToInt(failed ? ExitCode::Failure : ExitCode::Success);
}

// What the command line did not give takes the modern map's value, unless --classic asks for the
// desktop's first-start maps, which are the values the options start with.
void TakeStyleDefaults(CLI::App* map, MapCommandOptions& o)
{
    if (o.Classic)
        return;
    const auto given = [map](const char* name) { return map->get_option(name)->count() > 0; };
    if (!given("--protocol"))
        o.Protocol = "0.9";
    if (!given("--clean-urls"))
        o.CleanUrls = true;
    if (!given("--indexable-only"))
        o.IndexableOnly = true;
    if (!given("--lastmod"))
        o.LastMod = true;
    if (!given("--html-layout"))
        o.HtmlLayout = "tree";
    if (!given("--masks"))
        o.Search.Masks = sitemap::kModernMasks;
}

}  // namespace

CLI::App* AddMapCommand(CLI::App& App, MapCommandOptions& o)
{
    CLI::App* map = App.add_subcommand("map", "Search a site's folder and write its XML and HTML site maps");
    map->footer(
        "By default the modern map: protocol 0.9, clean URLs, only indexable pages, lastmod from the file "
        "times, PDF files beside the pages, the HTML map by folder, LF line ends. --classic writes the "
        "desktop program's first-start maps instead; every choice can be turned either way.");
    map->add_option("FOLDER", o.Folder, "The site's local folder")->required();
    map->add_option("--url", o.Url, "The site's base URL")->required();
    AddSearchOptions(map, o.Search);
    map->get_option("--masks")->default_str(std::string(sitemap::kModernMasks) + " (classic: " +
                                            std::string(sitemap::kClassicMasks) + ")");
    map->add_flag("--classic", o.Classic,
                  "Write the desktop program's first-start maps: protocol 0.84, file URLs, every page, no "
                  "lastmod, the flat HTML map, CR LF");
    map->add_option("--type", o.Type, "Which maps to write")
        ->check(CLI::IsMember({"google", "common", "both"}))
        ->capture_default_str();
    map->add_flag("--lastmod,!--no-lastmod", o.LastMod,
                  "Give (or not) every XML entry its last modification time (default: on; classic: off)");
    map->add_option("--zone", o.Zone, "Time zone of the lastmod times, in whole hours")
        ->check(CLI::Range(-12, 13))
        ->capture_default_str();
    map->add_option("--xml", o.Xml, "Where the XML site map goes")->capture_default_str()->type_name("FILE");
    map->add_option("--html", o.Html, "Where the HTML site map goes")->capture_default_str()->type_name("FILE");
    map->add_option("--protocol", o.Protocol, "Sitemap protocol named in the XML map's head (default: 0.9; classic: 0.84)")
        ->check(CLI::IsMember({"0.84", "0.9"}))
        ->type_name("VERSION");
    map->add_flag("--gzip", o.Gzip, "Write the XML map gzip-compressed, as FILE.gz");
    map->add_flag("--clean-urls,!--no-clean-urls", o.CleanUrls,
                  "Name (or not) index pages by their folder's URL ending in / (default: on; classic: off)");
    map->add_flag("--respect-noindex", o.RespectNoindex, "Leave out pages whose robots meta tag says noindex");
    map->add_option("--txt", o.Txt, "Also write the URLs to FILE, one per line")->type_name("FILE");
    map->add_flag("--hreflang", o.Hreflang,
                  "Name each page's language versions (<link rel=alternate hreflang>) in the XML map; protocol 0.9");
    map->add_option("--html-layout", o.HtmlLayout,
                    "The HTML map as one list (flat) or nested by folder (tree) (default: tree; classic: flat)")
        ->check(CLI::IsMember({"flat", "tree"}))
        ->type_name("LAYOUT");
    map->add_flag("--quiet", o.Search.Quiet, "Print no progress, no summary and no written lines; errors still");
    map->add_flag("--indexable-only,!--no-indexable-only", o.IndexableOnly,
                  "Leave out (or keep) pages a search engine would not index: noindex, canonical elsewhere, "
                  "redirect, robots.txt, error page (default: on; classic: off)");
    map->add_option("--explain", o.Explain, "Write each page left out to FILE: URL, reason, detail")
        ->type_name("FILE");
    map->add_option("--exclude-url", o.ExcludeUrls,
                    "Leave out the pages whose URL path below the base URL matches PATTERN, as .gitignore "
                    "patterns match (repeatable)")
        ->allow_extra_args(false)
        ->type_name("PATTERN");
    map->add_flag("--drop-extension", o.DropExtension, "Name .html and .htm pages without their extension");
    map->add_flag("--robots-txt-sitemap", o.RobotsTxtSitemap,
                  "Name the XML map in a Sitemap: line of the site folder's robots.txt");
    map->add_option("--lastmod-from", o.LastmodFrom,
                    "Where the lastmod dates come from: the file times, the git history or the content ledger "
                    "(implies --lastmod)")
        ->check(CLI::IsMember({"mtime", "git", "content"}))
        ->type_name("SOURCE");
    CLI::Option* check =
        map->add_flag("--check", o.Check, "Write nothing; exit 1 when any file the run writes would change");
    map->add_option("--changes", o.Changes, "List the URLs added, changed and removed in the XML map in FILE")
        ->type_name("FILE")
        ->excludes(check);
    map->add_flag("--no-wait", o.NoWait,
                  "Exit with status 1 rather than wait while another run writes the same map");
    map->callback([map, &o] {
        // --lastmod-from implies lastmod lines: --no-lastmod beside it says the opposite.
        const CLI::Option* lastMod = map->get_option("--lastmod");
        o.NoLastMod = lastMod->count() > 0 && !o.LastMod;
        TakeStyleDefaults(map, o);
    });
    return map;
}

int RunMap(const MapCommandOptions& o)
{
    if (const auto missing = sitemap::MissingInputMessage(o.Folder, o.Url)) {
        std::fprintf(stderr, "brindle-cli map: %s\n", missing->c_str());
        return ToInt(ExitCode::Usage);
    }
    if (const auto problem = sitemap::BaseUrlProblem(o.Url)) {
        std::fprintf(stderr, "brindle-cli map: %s\n", problem->c_str());
        return ToInt(ExitCode::Usage);
    }
    if (o.Hreflang && o.Protocol != "0.9") {
        std::fprintf(stderr, "brindle-cli map: --hreflang needs --protocol 0.9: protocol 0.84 has no place for "
                             "language versions\n");
        return ToInt(ExitCode::Usage);
    }
    if (o.NoLastMod && !o.LastmodFrom.empty()) {
        std::fprintf(stderr, "brindle-cli map: --no-lastmod and --lastmod-from say the opposite\n");
        return ToInt(ExitCode::Usage);
    }
    for (const std::string& pattern : o.ExcludeUrls) {
        if (const auto problem = sitemap::UrlPatterns::Problem(pattern)) {
            std::fprintf(stderr, "brindle-cli map: --exclude-url '%s': %s\n", pattern.c_str(), problem->c_str());
            return ToInt(ExitCode::Usage);
        }
    }
    const sitemap::DateSource dateSource =
        sitemap::DateSourceFromName(o.LastmodFrom).value_or(sitemap::DateSource::Mtime);
    sitemap::MapOptions options = WriterOptions(o, dateSource);
    const std::vector<MapTarget> targets = SelectedMaps(o, options);
    if (o.RobotsTxtSitemap && !sitemap::MapChoice::FromTypeName(o.Type, false)->google) {
        std::fprintf(stderr, "brindle-cli map: --robots-txt-sitemap names the XML map; --type %s writes none\n",
                     o.Type.c_str());
        return ToInt(ExitCode::Usage);
    }
    const auto xmlTarget = std::find_if(targets.begin(), targets.end(),
                                        [](const MapTarget& t) { return t.Kind == sitemap::MapKind::Google; });
    const bool lastMod = o.LastMod || !o.LastmodFrom.empty();
    if (xmlTarget == targets.end() && (!o.Changes.empty() || dateSource == sitemap::DateSource::Content)) {
        std::fprintf(stderr, "brindle-cli map: %s needs the XML map\n",
                     o.Changes.empty() ? "--lastmod-from content" : "--changes");
        return ToInt(ExitCode::Usage);
    }
    // The folder is the search's location and the base of every row's relative folder.
    const std::string localFolder = findfile::AbsolutePath(o.Folder);
    const sitemap::RunValues values = sitemap::MakeRunValues(localFolder, o.Url, o.Zone, options.style);
    // The XML map's lock serves its run; a run without one locks its first map.
    const std::string lockedMap = xmlTarget == targets.end() ? targets.front().File : xmlTarget->File;
    const std::vector<Output> outputs =
        RunOutputs(o, targets, values, lastMod && dateSource == sitemap::DateSource::Content, lockedMap);
    if (const auto shared = SharedTarget(outputs, options.gzip)) {
        std::fprintf(stderr, "brindle-cli map: %s\n", shared->c_str());
        return ToInt(ExitCode::Usage);
    }
    const std::optional<sitemap::MapLock> lock = LockMap(o, lockedMap, outputs);
    if (!lock)
        return ToInt(ExitCode::Failure);
    options.ownOutput = OwnFiles(o, values.siteFolder, targets, options.gzip, lockedMap);
    FindOptions search = o.Search;
    search.Locations = {localFolder};
    search.SkipFolders = SkipFoldersInSite(o.Search.SkipFolders, values.siteFolder);
    // The rows are held only where the dates need them all, or a dry run compares the maps.
    if (!o.Check && (!lastMod || dateSource != sitemap::DateSource::Git))
        return StreamMaps(o, values, options, targets, xmlTarget == targets.end() ? std::string() : xmlTarget->File,
                          search, localFolder, lastMod, dateSource);
    const std::string base = findfile::AddTrailingBackslash(localFolder);

    // The history is read while the pages are found.
    std::optional<sitemap::GitHistoryReader> gitHistory;
    if (lastMod && dateSource == sitemap::DateSource::Git)
        gitHistory.emplace(localFolder);
    std::vector<sitemap::Row> rows;
    const SearchRun found = RunSearch(search, "map", [&](const std::string& folder, const findfile::TSearchRec& entry) {
        rows.push_back(MapRow(folder, entry, base));
    });
    const bool quiet = o.Search.Quiet;
    if (!quiet && !found.Summary.empty())
        std::fprintf(stderr, "%s\n", found.Summary.c_str());
    if (found.Failed)
        return ToInt(ExitCode::Failure);
    if (found.Aborted)
        return InterruptedStatus(found.Signal);

    if (!ReadRobotsTxt(o, values, options))
        return ToInt(ExitCode::Failure);
    const std::string programFolder = sitemap::ProgramFolder();
    sitemap::DatedRows dated;
    WarningLines warnings;
    if (lastMod) {
        try {
            dated = sitemap::DateRows(dateSource, values, options, rows,
                                      xmlTarget == targets.end() ? std::string()
                                                                 : sitemap::LedgerPathFor(xmlTarget->File),
                                      gitHistory ? &*gitHistory : nullptr);
        } catch (const sitemap::GitDatesError& e) {
            std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
            return ToInt(ExitCode::Usage);
        } catch (const sitemap::FileError& e) {
            std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
            return ToInt(ExitCode::Failure);
        }
        for (const std::string& warning : dated.warnings)
            warnings.Tell(warning);
        if (!dated.rows.empty())
            rows = std::move(dated.rows);
    }
    std::optional<sitemap::DryRun> dryRun;
    if (o.Check)
        dryRun.emplace();
    // What the XML map held before this run replaced it.
    std::vector<sitemap::MapUrl> urlsBefore;
    if (!o.Changes.empty())
        urlsBefore = sitemap::ReadMapUrls(xmlTarget->File, values);
    bool xmlWritten = false;
    std::atomic<int> interrupted{0};  // the signal that asks to stop
    InterruptWatch interrupts([&interrupted](int signal) {
        int none = 0;
        interrupted.compare_exchange_strong(none, signal);
    });
    // With --indexable-only every map reads the pages: the first reads them for all.
    const auto pageFacts =
        o.IndexableOnly && targets.size() > 1 ? std::make_shared<sitemap::PageFactsMemo>() : nullptr;
    bool failed = false;
    bool xmlFailed = false;  // the XML map is not in place, so robots.txt must not name it
    for (const MapTarget& target : targets) {
        sitemap::MapJob job{target.Kind, values, programFolder, {}, options};
        if (lastMod)
            job.lastModTicked = [] { return true; };
        const std::string name(sitemap::TraitsOf(target.Kind).name);
        ProgressLine progress(!quiet);
        sitemap::WalkHooks hooks;
        hooks.stopRequested = [&interrupted]() -> bool {
            if (interrupted != 0)
                throw Interrupted{};
            return false;
        };
        hooks.progress = [&](std::size_t done, std::size_t total) {
            progress.Show(sitemap::ProgressText(target.Kind, done, total), done == total);
        };
        hooks.pageFacts = dated.pageFacts ? dated.pageFacts : pageFacts;
        hooks.warning = [&progress, &warnings](const std::string& message) {
            progress.Clear();
            warnings.Tell(message);
        };
        try {
            if (dryRun) {
                dryRun->WriteMap(job, rows, hooks, target.File);
                progress.Clear();
                continue;
            }
            sitemap::WriteMapTo(job, rows, hooks, target.File);
            progress.Clear();
            xmlWritten = xmlWritten || target.Kind == sitemap::MapKind::Google;
            if (!quiet)
                std::fprintf(stderr, "%s written to %s\n", name.c_str(), target.File.c_str());
        } catch (const Interrupted&) {
            progress.Clear();
            std::fprintf(stderr, "brindle-cli map: interrupted; %s left as it was\n", target.File.c_str());
            return InterruptedStatus(interrupted);
        } catch (const sitemap::FileError& e) {
            progress.Clear();
            // A stop that ended a wait on a FIFO.
            if (interrupted != 0) {
                std::fprintf(stderr, "brindle-cli map: interrupted; %s left as it was\n", target.File.c_str());
                return InterruptedStatus(interrupted);
            }
            std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
            // A map that cannot be put in place is reported and the next map still written,
            // as a failed copy is in the desktop program; a template or a page that cannot be
            // read stops the run here.
            const bool ownOutput = target.Kind == sitemap::MapKind::Google
                                       ? sitemap::IsXmlMapFile(e.path(), target.File, options.gzip)
                                       : e.path() == target.File;
            if (!ownOutput)
                return ToInt(ExitCode::Failure);
            failed = true;
            xmlFailed = xmlFailed || target.Kind == sitemap::MapKind::Google;
        }
    }
    if (!TellUnreadable(found))
        failed = true;
    if (dryRun) {
        if (!dated.ledgerPath.empty())
            dryRun->WriteText(dated.ledgerPath, dated.ledgerText);
        if (options.leftOut)
            dryRun->WriteText(o.Explain, sitemap::LeftOutReport(options.leftOut->Pages()));
        try {
            if (o.RobotsTxtSitemap)
                if (const auto robots = RobotsTxtToBe(values, targets))
                    dryRun->WriteText(robots->first, robots->second);
        } catch (const sitemap::FileError& e) {
            std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
            failed = true;
        }
        const std::vector<std::string> changed = dryRun->Changed();
        for (const std::string& file : changed)
            std::fprintf(stderr, "%s would change\n", file.c_str());
        if (failed)
            return ToInt(ExitCode::Failure);
        return ToInt(changed.empty() ? ExitCode::Success : ExitCode::Failure);
    }
    if (!WriteReports(o, options, values, targets, xmlTarget == targets.end() ? std::string() : xmlTarget->File,
                      xmlWritten, xmlFailed, urlsBefore))
        failed = true;
    // The ledger only after a run that wrote everything: a failed one keeps the old dates.
    try {
        if (const auto leftAlone = failed ? std::nullopt : sitemap::WriteLedger(dated))
            warnings.Tell(*leftAlone);
    } catch (const sitemap::FileError& e) {
        std::fprintf(stderr, "brindle-cli map: %s\n", e.what());
        failed = true;
    }
    if (interrupted != 0)
        return InterruptedStatus(interrupted);
    return ToInt(failed ? ExitCode::Failure : ExitCode::Success);
}
