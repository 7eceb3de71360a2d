#include "terminal_status.h"

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::size_t TerminalWidth()
{
    winsize ws{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
        return ws.ws_col;
    return 80;
}

}  // namespace

TerminalStatus::TerminalStatus(bool Enabled) : enabled_(Enabled && ::isatty(STDERR_FILENO)) {}

void TerminalStatus::Update(int Folders, int Files, const std::string& Folder)
{
    if (!enabled_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - lastDraw_ < kRedrawInterval)
        return;
    lastDraw_ = now;
    drawn_ = true;

    std::string line = std::to_string(Folders) + " folder(s), " + std::to_string(Files) + " file(s): ";
    // Control bytes in a name would break the line; the rest is cut to the terminal's width.
    for (const char c : Folder)
        line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    const std::size_t width = TerminalWidth() - 1;
    if (line.size() > width)
        line.resize(width);
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
}

void TerminalStatus::Clear()
{
    if (enabled_ && drawn_)
        std::fprintf(stderr, "\r\033[K");
    drawn_ = false;
}
