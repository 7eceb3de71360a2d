/*
 * Runs one search from checked locations to a result the caller can turn into an exit status. The
 * search's events feed the live status line, the caller's match handler and the counters, while
 * errors go to standard error. Calls meant for this thread, among them the abort after an
 * interrupt, pass through a message queue that is emptied during the search. The queue and the
 * error display are installed for the length of the run and taken down before it returns.
 */
#include "cli/search_run.h"

#include "findfile/exceptiondisplay.h"
#include "findfile/findfile.h"
#include "cli/interrupt_watch.h"
#include "findfile/mainthread.h"
#include "findfile/matching.h"
#include "cli/terminal_status.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

using namespace findfile;

namespace {

// The first location that is not an existing folder, quoted, with the reason; nothing when all are.
std::optional<std::string> FirstBadLocation(const std::vector<std::string>& locations)
{
    for (const std::string& given : locations) {
        // The prefix is read off a copy, so that the message can quote the location as it was
        // given.
        std::string folder = given;
        ReadSubfoldersPrefix(folder, true);
        const std::string quoted = "'" + given + "'";
        // A sign alone ("<" from "<$DIR" with DIR empty) names no folder; it is not the current one.
        if (folder.empty())
            return quoted + ": no folder named";
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0)
            return quoted + ": " + std::strerror(errno);
        if (!S_ISDIR(st.st_mode))
            return quoted + ": not a folder";
    }
    return std::nullopt;
}

// A 32-bit millisecond tick; spans are taken by unsigned subtraction, so a wrap is harmless.
std::uint32_t TickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

SearchRun RunSearch(const FindOptions& Options, const char* Command, const MatchHandler& OnMatch,
                    bool PrintsEntries)
{
    if (const auto bad = FirstBadLocation(Options.Locations)) {
        std::fprintf(stderr, "brindle-cli %s: cannot search %s\n", Command, bad->c_str());
        SearchRun failed;
        failed.Failed = true;
        return failed;
    }

    std::set<std::string> skipped;
    // Folders are looked up here by exact text, so each is stored in absolute form with its
    // trailing separator.
    for (const std::string& folder : Options.SkipFolders)
        skipped.insert(AddTrailingBackslash(AbsolutePath(folder)));

    TQueueMainThread mainThread;
    SetMainThread(&mainThread);
    bool failed = false;
    SetExceptionDisplay([&failed, Command](const std::string& message) {
        std::fprintf(stderr, "brindle-cli %s: %s\n", Command, message.c_str());
        failed = true;
    });

    TFindFile search;
    search.SetCriteria(ToCriteria(Options));
    search.Threaded = Options.Threaded;
    TerminalStatus status(!Options.Quiet);
    int folders = 0;
    int files = 0;
    std::uint32_t startTick = 0;
    std::string summary;
    // Unthreaded, the search runs on this thread: it takes in pending calls (Ctrl-C) as it goes.
    auto takeMessages = [&] {
        // A threaded search leaves the queue to ProcessMessagesUntil below.
        if (!Options.Threaded)
            while (mainThread.ProcessOneMessage()) {
            }
    };

    search.OnSearchBegin = [&](TFindFile&) { startTick = TickCount(); };
    search.OnFolderChange = [&](TFindFile&, const std::string& folder, TFolderIgnore& answer) {
        if (skipped.count(folder))
            answer = fiThisAndSubfolders;
        ++folders;
        status.Update(folders, files, folder);
        takeMessages();
    };
    // When entries and the status line share a terminal, the line has to be wiped before each
    // entry, or the entry would be printed after its text.
    const bool wipeBeforeEntries = PrintsEntries && TerminalStatus::SharesTerminalWithOutput();
    search.OnFileMatch = [&](TFindFile&, const std::string& folder, const TSearchRec& entry) {
        ++files;
        if (wipeBeforeEntries)
            status.Clear();
        OnMatch(folder, entry);
        if (wipeBeforeEntries)
            std::fflush(stdout);  // on the terminal before the line is drawn again
        status.Update(folders, files, folder);
        takeMessages();
    };
    int stoppedBy = 0;  // the signal taken, on this thread
    int unreadableFolders = 0;
    int unreadableFiles = 0;
    search.OnReadError = [&](TFindFile&, const std::string& path, int error) {
        // A trailing "/" tells a folder from a file; the message drops it, except for the root,
        // which would otherwise be shown as an empty name.
        const bool folder = path.ends_with('/');
        ++(folder ? unreadableFolders : unreadableFiles);
        status.Clear();
        const std::string shown = folder && path.size() > 1 ? path.substr(0, path.size() - 1) : path;
        std::fprintf(stderr, "brindle-cli %s: cannot read '%s': %s\n", Command, shown.c_str(), std::strerror(error));
    };
    search.OnSearchFinish = [&](TFindFile& sender) {
        char text[160];
        // The cast keeps the difference in 32 bits across a wrap: a start of 4294967000 and an end
        // of 704 give 1000 ticks, shown as 1.000.
        std::snprintf(text, sizeof text, "%d folder(s) searched and %d file(s) found - %.3f second(s)", folders,
                      files, static_cast<std::uint32_t>(TickCount() - startTick) / 1000.0);
        summary = (sender.Aborted() ? "Search cancelled - " : "") + std::string(text);
    };

    {
        // The handler only posts, so stoppedBy is set and Abort called where the queue is
        // processed, on this thread. A second signal aborts again but does not replace the first
        // number. The enclosing block ends the watch while the queue and the search it refers to
        // still exist.
        InterruptWatch interrupts([&](int signal) {
            mainThread.Post([&search, &stoppedBy, signal] {
                if (stoppedBy == 0)
                    stoppedBy = signal;
                search.Abort();
            });
        });
        try {
            search.Execute();
            // Execute can return with a threaded search still busy, so this keeps running the
            // queued calls until it is done.
            mainThread.ProcessMessagesUntil([&] { return !search.Busy(); });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "brindle-cli %s: %s\n", Command, e.what());
            failed = true;
        }
    }
    // The display refers to the local failed and the queue is a local too, so both must be
    // uninstalled before this function returns.
    SetExceptionDisplay({});
    SetMainThread(nullptr);

    status.Clear();
    return {failed, search.Aborted(), stoppedBy, summary, unreadableFolders, unreadableFiles};
}
