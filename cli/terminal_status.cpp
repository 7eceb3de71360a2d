#include "cli/terminal_status.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::size_t TerminalWidth()
{
    winsize ws{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
        return ws.ws_col;
    return 80;
}

}  // namespace

bool TerminalStatus::SharesTerminalWithOutput()
{
    struct stat out {}, err {};
    return ::isatty(STDOUT_FILENO) && ::isatty(STDERR_FILENO) && ::fstat(STDOUT_FILENO, &out) == 0 &&
           ::fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

void TerminalStatus::Update(int Folders, int Files, const std::string& Folder)
{
    // Called for every entry: the line is made only when it will be drawn.
    if (!line_.Due())
        return;
    std::string line = std::to_string(Folders) + " folder(s), " + std::to_string(Files) + " file(s): ";
    // Control bytes in a name would break the line; the rest is cut to the terminal's width.
    for (const char c : Folder)
        line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    const std::size_t width = TerminalWidth() - 1;
    if (line.size() > width)
        line.resize(width);
    line_.Draw(line);
}
