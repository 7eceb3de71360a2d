// The live status line on standard error: folders searched, files found and the folder
// being searched, redrawn at most ten times a second.
#pragma once

#include <chrono>
#include <string>

class TerminalStatus {
public:
    // Draws only when Enabled and standard error is a terminal.
    explicit TerminalStatus(bool Enabled);

    void Update(int Folders, int Files, const std::string& Folder);
    // Wipes the line, so that the summary starts on a clean one.
    void Clear();

private:
    bool enabled_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
};
