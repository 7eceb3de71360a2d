/*
 * Redraws one status line in place on standard error, and draws nothing when disabled or when that
 * is not a terminal.
 */
#include "cli/progress_line.h"

#include <cstdio>
#include <unistd.h>

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

ProgressLine::ProgressLine(bool Enabled) : enabled_(Enabled && ::isatty(STDERR_FILENO)) {}

bool ProgressLine::Due(bool Final) const
{
    return enabled_ && (Final || std::chrono::steady_clock::now() - lastDraw_ >= kRedrawInterval);
}

void ProgressLine::Draw(const std::string& Text)
{
    if (!enabled_)
        return;
    lastDraw_ = std::chrono::steady_clock::now();
    drawn_ = true;
    // Erasing to the end of the line keeps a shorter text from leaving the tail of a longer one.
    std::fprintf(stderr, "\r\033[K%s", Text.c_str());
    std::fflush(stderr);
}

void ProgressLine::Clear()
{
    if (enabled_ && drawn_)
        std::fprintf(stderr, "\r\033[K");
    drawn_ = false;
}
