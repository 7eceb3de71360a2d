// One line of live progress on standard error ("Google Site Map: 7 of 120"), redrawn in
// place at most ten times a second, drawn only when standard error is a terminal.
#pragma once

#include <chrono>
#include <string>

class ProgressLine {
public:
    explicit ProgressLine(bool Enabled);

    // Shows Text unless the last drawing is too recent; Final draws in any case.
    void Show(const std::string& Text, bool Final = false)
    {
        if (Due(Final))
            Draw(Text);
    }
    // Whether Show would draw now: a caller whose text costs work asks before making it.
    bool Due(bool Final = false) const;
    // Draws Text now, however recent the last drawing.
    void Draw(const std::string& Text);
    // Wipes the line, so that the next message starts on a clean one. The next drawing still
    // waits its turn, so a line wiped for every printed entry is not redrawn for every one.
    void Clear();

private:
    bool enabled_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};  // long ago: the first drawing is due at once
};
