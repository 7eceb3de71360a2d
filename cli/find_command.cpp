#include "find_command.h"

#include "exceptiondisplay.h"
#include "exit_codes.h"
#include "findfile.h"
#include "interrupt_watch.h"
#include "mainthread.h"
#include "matching.h"
#include "terminal_status.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

using namespace findfile;

namespace {

// Names the first location that is not an existing folder; empty when all are.
std::string FirstBadLocation(const std::vector<std::string>& locations, std::string& reason)
{
    for (const std::string& given : locations) {
        const TStringList pieces = SplitMaskList(given);
        if (pieces.empty()) {
            reason = "no folder named";
            return "'" + given + "'";
        }
        for (std::string folder : pieces) {
            ReadSubfoldersPrefix(folder, true);
            struct stat st {};
            if (::stat(folder.c_str(), &st) != 0) {
                reason = std::strerror(errno);
                return folder;
            }
            if (!S_ISDIR(st.st_mode)) {
                reason = "not a folder";
                return folder;
            }
        }
    }
    return {};
}

// A 32-bit millisecond tick; spans are taken by unsigned subtraction, so a wrap is harmless.
std::uint32_t TickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void WriteEntry(const std::string& folder, const std::string& name, char end)
{
    std::fwrite(folder.data(), 1, folder.size(), stdout);
    std::fwrite(name.data(), 1, name.size(), stdout);
    std::fputc(end, stdout);
    if (std::ferror(stdout))
        throw std::runtime_error(std::string("cannot write the output: ") + std::strerror(errno));
}

}  // namespace

int RunFind(const FindOptions& Options)
{
    std::string reason;
    if (const std::string bad = FirstBadLocation(Options.Locations, reason); !bad.empty()) {
        std::fprintf(stderr, "brindle-cli find: cannot search %s: %s\n", bad.c_str(), reason.c_str());
        return ToInt(ExitCode::Failure);
    }

    std::set<std::string> skipped;
    for (const std::string& folder : Options.SkipFolders)
        skipped.insert(AddTrailingBackslash(AbsolutePath(folder)));

    TQueueMainThread mainThread;
    SetMainThread(&mainThread);
    bool failed = false;
    SetExceptionDisplay([&failed](const std::string& message) {
        std::fprintf(stderr, "brindle-cli find: %s\n", message.c_str());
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
    const char end = Options.NullSeparated ? '\0' : '\n';
    // Unthreaded, the search runs on this thread: it takes in pending calls (Ctrl-C) as it goes.
    auto takeMessages = [&] {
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
    search.OnFileMatch = [&](TFindFile&, const std::string& folder, const TSearchRec& entry) {
        ++files;
        WriteEntry(folder, entry.Name, end);
        status.Update(folders, files, folder);
        takeMessages();
    };
    search.OnSearchFinish = [&](TFindFile& sender) {
        char text[160];
        std::snprintf(text, sizeof text, "%d folder(s) searched and %d file(s) found - %.3f second(s)", folders,
                      files, static_cast<std::uint32_t>(TickCount() - startTick) / 1000.0);
        summary = (sender.Aborted() ? "Search cancelled - " : "") + std::string(text);
    };

    {
        InterruptWatch interrupts([&] { mainThread.Post([&] { search.Abort(); }); });
        try {
            search.Execute();
            mainThread.ProcessMessagesUntil([&] { return !search.Busy(); });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "brindle-cli find: %s\n", e.what());
            failed = true;
        }
    }
    SetExceptionDisplay({});
    SetMainThread(nullptr);

    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        if (!failed)
            std::fprintf(stderr, "brindle-cli find: cannot write the output: %s\n", std::strerror(errno));
        failed = true;
    }
    status.Clear();
    if (!Options.Quiet && !summary.empty())
        std::fprintf(stderr, "%s\n", summary.c_str());
    if (failed)
        return ToInt(ExitCode::Failure);
    return ToInt(search.Aborted() ? ExitCode::Interrupted : ExitCode::Success);
}
