#include "sitemap/pagetitle.h"

#include "sitemap/pagereader.h"
#include "sitemap/textutil.h"

namespace sitemap {

namespace {

constexpr std::string_view kOpenTag = "<title>";
constexpr std::string_view kCloseTag = "</title>";

}  // namespace

bool TitleSearch::Feed(std::string_view line)
{
    if (found_)
        return true;
    if (opened_) {
        // The closing tag may stand on the line after the opening one; if not, the element is
        // given up and the search goes on after this line.
        opened_ = false;
        const std::size_t close = FindNoCase(line, kCloseTag);
        if (close != std::string_view::npos) {
            std::string joined = std::move(rest_);
            joined += ' ';
            joined.append(line.substr(0, close));
            title_ = std::string(TrimBlanks(joined));
            found_ = true;
        }
        rest_.clear();
        return found_;
    }
    const std::size_t open = FindNoCase(line, kOpenTag);
    if (open == std::string_view::npos)
        return false;
    const std::string_view rest = line.substr(open + kOpenTag.size());
    const std::size_t close = FindNoCase(rest, kCloseTag);
    if (close != std::string_view::npos) {
        title_ = std::string(TrimBlanks(rest.substr(0, close)));
        found_ = true;
        return true;
    }
    opened_ = true;
    rest_ = std::string(rest);
    return false;
}

std::string GetPageTitle(const std::string& fileName)
{
    return ReadPageFacts(fileName).title;
}

}  // namespace sitemap
