// The title of an HTML page, as the common sitemap uses it for link texts and its own title.
#pragma once

#include "sitemap/headtags.h"

#include <string>
#include <string_view>

namespace sitemap {

// The search for a page's title, fed the page's lines in order; it finds the title as a browser
// does. The title is the text of the page's first title element: from its opening tag "<title"
// (any letter case, followed by white space, "/" or ">", whatever its attributes; a quoted value
// may hold ">") up to the first "</title" after it, over as many lines as it spans. Runs of
// blanks and control bytes inside (line ends included; not ESC, which ISO-2022-JP text holds)
// count as one blank, and the ends are trimmed; character references and the bytes of the
// page's encoding stay as the page holds them. The first element decides: an empty one gives
// an empty title, one never closed none.
class TitleSearch {
public:
    // Takes the next line (without its line end, which counts as a blank); true once the title
    // is found.
    bool Feed(std::string_view line);
    bool Found() const { return found_; }
    // The element is open (its opening tag or its text goes on past the last line): the next
    // line counts even without a "<".
    bool Open() const { return state_ != State::kBefore && !found_; }
    // The title once found; empty before.
    std::string_view Title() const { return found_ ? std::string_view(title_) : std::string_view(); }

    // A line longer than this counts as its first part only, so that no page is held whole.
    static constexpr std::size_t kMaxLine = 1024 * 1024;
    // A title's text beyond this is dropped; its closing tag is still looked for.
    static constexpr std::size_t kMaxTitle = 1024 * 1024;

private:
    // Before the opening tag, inside it (where tagState_ tells how far), or in the element's text.
    enum class State { kBefore, kInTag, kText };

    std::size_t EndOfTag(std::string_view line);
    void Collect(std::string_view text);

    State state_ = State::kBefore;
    TagState tagState_ = TagState::kBeforeName;
    bool found_ = false;
    bool blank_ = false;  // a blank run stands between the text so far and what comes next
    bool full_ = false;   // the text reached kMaxTitle
    std::string title_;
};

// The title of the page file (ReadPageFacts(fileName).title): empty when the file is missing,
// is no regular file, holds no title or an empty one. Raises FileError when it exists but
// cannot be read.
std::string GetPageTitle(const std::string& fileName);

}  // namespace sitemap
