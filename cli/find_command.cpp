#include "cli/find_command.h"

#include "cli/exit_codes.h"
#include "cli/search_run.h"
#include "sitemap/textutil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

using namespace findfile;

namespace {

void WriteEntry(const std::string& folder, const std::string& name, char end, bool shown)
{
    if (shown) {
        const std::string path = sitemap::VisibleText(folder + name);
        std::fwrite(path.data(), 1, path.size(), stdout);
    } else {
        std::fwrite(folder.data(), 1, folder.size(), stdout);
        std::fwrite(name.data(), 1, name.size(), stdout);
    }
    std::fputc(end, stdout);
    if (std::ferror(stdout))
        throw std::runtime_error(std::string("cannot write the output: ") + std::strerror(errno));
}

}  // namespace

int RunFind(const FindOptions& Options)
{
    const char end = Options.NullSeparated ? '\0' : '\n';
    // A terminal is shown each name with its control bytes escaped, so that a name can neither
    // command the terminal nor pass for two lines; a pipe or a file gets the names byte for byte,
    // as find prints them, and so does -0 everywhere.
    const bool shown = !Options.NullSeparated && ::isatty(STDOUT_FILENO);
    const SearchRun run = RunSearch(
        Options, "find",
        [end, shown](const std::string& folder, const TSearchRec& entry) {
            WriteEntry(folder, entry.Name, end, shown);
        },
        true);
    bool failed = run.Failed || run.UnreadableFolders > 0 || run.UnreadableFiles > 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        if (!run.Failed)
            std::fprintf(stderr, "brindle-cli find: cannot write the output: %s\n", std::strerror(errno));
        failed = true;
    }
    if (!Options.Quiet && !run.Summary.empty())
        std::fprintf(stderr, "%s\n", run.Summary.c_str());
    if (failed)
        return ToInt(ExitCode::Failure);
    return run.Aborted ? InterruptedStatus(run.Signal) : ToInt(ExitCode::Success);
}
