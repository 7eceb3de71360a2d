// The reading of one page for its facts, fed the page's bytes piece by piece as they are read:
// lines as LineReader splits them (LF or CR LF, a lone CR at the very end also ends the last
// line), each cut to TitleSearch::kMaxLine, feed the title search (the lines holding a "<", and
// every line while a title element is open) and the head's reader. A page that starts with a
// UTF-16 byte-order mark is read in UTF-8, as a browser decodes it before it reads the page.
#pragma once

#include "sitemap/headtags.h"
#include "sitemap/pageencoding.h"
#include "sitemap/pagereader.h"
#include "sitemap/pagetitle.h"

#include <optional>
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

    // How much of a head is read when it never ends: its facts are those of this much.
    static constexpr std::size_t kMaxHeadBytes = 4 * 1024 * 1024;

private:
    bool Done() const { return title_.Found() && headDone_; }
    bool FeedText(std::string_view piece, bool last);
    void Line(std::string_view text);

    TitleSearch title_;
    // The page's first bytes, as far as a declared encoding counts, as lines with an LF after each.
    std::string start_;
    // The head from its first "<" up to its "</head" or "<body" (or kMaxHeadBytes), and the
    // size of what was read of it: text before its first "<" holds no tag.
    HeadReader head_;
    std::size_t headSize_ = 0;
    bool headDone_ = false;
    bool headHasTag_ = false;
    std::string carry_;        // the start of a line whose end is in a later piece
    bool skipping_ = false;    // the line was cut: its rest, up to its line end, is dropped
    // How the page's bytes are read: not known before its first two bytes, then as they are or
    // from UTF-16 into utf8_.
    enum class Form : unsigned char { kUnknown, kBytes, kUtf16 } form_ = Form::kUnknown;
    std::string firstBytes_;  // a first byte that may start a byte-order mark, held for the next
    std::optional<Utf16Decoder> utf16_;
    std::string utf8_;
};

}  // namespace sitemap
