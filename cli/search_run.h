// One search as the commands run it: the locations checked, the live status line, Ctrl-C
// turned into an abort, and every accepted entry handed on in report order.
#pragma once

#include "cli/find_options.h"
#include "findfile/direntry.h"

#include <functional>
#include <string>

struct SearchRun {
    bool Failed = false;   // a location is missing or no folder (already reported), or a handler failed
    bool Aborted = false;  // stopped by Ctrl-C, SIGTERM or SIGHUP
    int Signal = 0;        // the signal that stopped it
    std::string Summary;   // folder and file counts and the time taken; empty when no search ran
    // What could not be read (each already reported); the search went on without it.
    int UnreadableFolders = 0;
    int UnreadableFiles = 0;
};

using MatchHandler = std::function<void(const std::string& Folder, const findfile::TSearchRec& Entry)>;

// Errors are reported on standard error as "brindle-cli <Command>: ...", one line for each
// folder or file that cannot be read. The status line is wiped before it returns; the summary
// is left to the caller.
// PrintsEntries: OnMatch writes to standard output, so the status line is wiped before each
// entry when both go to one terminal.
SearchRun RunSearch(const FindOptions& Options, const char* Command, const MatchHandler& OnMatch,
                    bool PrintsEntries = false);
