#include "sitemap/pagetitle.h"

#include "sitemap/linereader.h"
#include "sitemap/textutil.h"

namespace sitemap {

namespace {

constexpr std::string_view kOpenTag = "<title>";
constexpr std::string_view kCloseTag = "</title>";

// A page of one endless line (a minified or damaged file) is not held whole for its title.
constexpr std::size_t kMaxTitleLine = 1024 * 1024;

}  // namespace

std::string GetPageTitle(const std::string& fileName)
{
    const int fd = OpenRegularFile(fileName);
    if (fd < 0)
        return {};
    LineReader reader(fd, fileName, kMaxTitleLine);
    std::string line;
    std::string next;
    while (reader.ReadLine(line)) {
        const std::size_t open = FindNoCase(line, kOpenTag);
        if (open == std::string::npos)
            continue;
        std::string_view rest = std::string_view(line).substr(open + kOpenTag.size());
        const std::size_t close = FindNoCase(rest, kCloseTag);
        if (close != std::string_view::npos)
            return std::string(TrimBlanks(rest.substr(0, close)));
        // The closing tag may stand on the following line; past the end that line is empty.
        if (!reader.ReadLine(next))
            next.clear();
        const std::size_t closeNext = FindNoCase(next, kCloseTag);
        if (closeNext != std::string::npos) {
            std::string joined(rest);
            joined += ' ';
            joined.append(next, 0, closeNext);
            return std::string(TrimBlanks(joined));
        }
        // Neither line closes the element: give it up and go on after the second line.
    }
    return {};
}

}  // namespace sitemap
