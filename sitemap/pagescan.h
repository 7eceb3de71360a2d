// The reading of one page for its facts, fed the page's bytes piece by piece as they are read:
// lines as LineReader splits them (LF or CR LF, a lone CR at the very end also ends the last
// line), each cut to TitleSearch::kMaxLine, feed the title search (the lines holding a "<", and
// every line while a title element is open) and make up the head.
#pragma once

#include "sitemap/pagereader.h"
#include "sitemap/pagetitle.h"

#include <string>
#include <string_view>

namespace sitemap {

class PageScan {
public:
    // Takes the next piece of the page; last says the page ends with it. False once the facts
    // need no more of the page (then the pieces after are not looked at), and after the last.
    bool Feed(std::string_view piece, bool last);

    // The facts of what was fed; path names the page (a .php page's title may be code).
    PageFacts Facts(const std::string& path) const;

private:
    bool Done() const { return title_.Found() && headDone_; }
    void Line(std::string_view text);

    TitleSearch title_;
    // The lines up to "</head" or "<body" (or some 256 KB), each with an LF after it. Until the
    // first "<" only their start is kept, as far as a declared encoding counts, and their size.
    std::string head_;
    std::size_t headSize_ = 0;
    bool headDone_ = false;
    bool headHasTag_ = false;  // only a head that holds a "<" is taken apart
    std::string carry_;        // the start of a line whose end is in a later piece
    bool skipping_ = false;    // the line was cut: its rest, up to its line end, is dropped
};

}  // namespace sitemap
