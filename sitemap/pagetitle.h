// The title of an HTML page, as the common sitemap uses it for link texts and its own title.
#pragma once

#include <string>
#include <string_view>

namespace sitemap {

// The search for a page's title, fed the page's lines in order. The title is the text of the
// first <title> element whose closing tag stands on the same line as the opening tag or on the
// next line (the two parts joined by a blank), trimmed of blanks and control characters. Tags
// match in any letter case but only written exactly "<title>" and "</title>": an opening tag
// with attributes is not found. A title spread over three or more lines is given up and the
// search goes on after it. Character references stay as the page holds them.
class TitleSearch {
public:
    // Takes the next line (without its line end); true once the title is found.
    bool Feed(std::string_view line);
    bool Found() const { return found_; }
    // The last line opened the element: the next line counts even without a "<".
    bool Open() const { return opened_; }
    const std::string& Title() const { return title_; }

    // A line longer than this counts as its first part only, so that no page is held whole.
    static constexpr std::size_t kMaxLine = 1024 * 1024;

private:
    bool found_ = false;
    bool opened_ = false;  // the last line opened the element without closing it
    std::string rest_;     // what followed the opening tag on that line
    std::string title_;
};

// The title of the page file (ReadPageFacts(fileName).title): empty when the file is missing,
// is no regular file, or holds no title. Raises FileError when it exists but cannot be read.
std::string GetPageTitle(const std::string& fileName);

}  // namespace sitemap
