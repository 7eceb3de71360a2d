#include "progress_line.h"

#include <cstdio>
#include <unistd.h>

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

ProgressLine::ProgressLine(bool Enabled) : enabled_(Enabled && ::isatty(STDERR_FILENO)) {}

void ProgressLine::Show(const std::string& Text, bool Final)
{
    if (!enabled_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && !Final && now - lastDraw_ < kRedrawInterval)
        return;
    lastDraw_ = now;
    drawn_ = true;
    std::fprintf(stderr, "\r\033[K%s", Text.c_str());
    std::fflush(stderr);
}

void ProgressLine::Clear()
{
    if (enabled_ && drawn_)
        std::fprintf(stderr, "\r\033[K");
    drawn_ = false;
}
