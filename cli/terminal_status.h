// The live status line on standard error: folders searched, files found and the folder
// being searched, redrawn at most ten times a second.
#pragma once

#include "cli/progress_line.h"

#include <string>

class TerminalStatus {
public:
    // Draws only when Enabled and standard error is a terminal.
    explicit TerminalStatus(bool Enabled) : line_(Enabled) {}

    void Update(int Folders, int Files, const std::string& Folder);
    // Wipes the line, so that the summary starts on a clean one.
    void Clear() { line_.Clear(); }

    // Whether standard output goes to the terminal the line is drawn on: an entry printed
    // there must not land behind the line.
    static bool SharesTerminalWithOutput();

private:
    ProgressLine line_;
};
