#include "sitemap/pagescan.h"

#include "sitemap/headfacts.h"
#include "sitemap/languagelinks.h"
#include "sitemap/textutil.h"

#include <algorithm>
#include <cstring>

namespace sitemap {

namespace {

constexpr std::size_t kMaxLine = TitleSearch::kMaxLine;

std::string_view WithoutCr(std::string_view text)
{
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return text;
}

}  // namespace

void PageScan::Line(std::string_view text)
{
    text = text.substr(0, kMaxLine);
    // A line without a "<" opens no title: most lines of a page are looked through once. An open
    // title element takes every line up to its closing tag.
    const bool tag = std::memchr(text.data(), '<', text.size()) != nullptr;
    if (tag || title_.Open())
        title_.Feed(text);
    if (start_.size() < kDeclarationWindow) {
        const std::size_t room = kDeclarationWindow - start_.size();
        start_.append(text.substr(0, room));
        if (text.size() < room)
            start_ += '\n';
    }
    if (headDone_)
        return;
    headSize_ += text.size() + 1;
    // Text before the head's first "<" holds no tag and no head mark: only its size counts.
    headHasTag_ = headHasTag_ || tag;
    if (headHasTag_)
        headDone_ = !head_.Line(text);
    headDone_ = headDone_ || headSize_ >= kMaxHeadBytes;
}

bool PageScan::Feed(std::string_view piece, bool last)
{
    if (Done())
        return false;
    if (form_ == Form::kUnknown) {
        // The first two bytes tell a UTF-16 byte-order mark; a first piece of one byte that
        // may start one waits for the next.
        if (!firstBytes_.empty()) {
            firstBytes_.append(piece.substr(0, 1));
            piece.remove_prefix(std::min<std::size_t>(1, piece.size()));
        }
        const std::string_view first = firstBytes_.empty() ? piece : std::string_view(firstBytes_);
        if (first.size() < 2 && !last && (first.empty() || first[0] == '\xFF' || first[0] == '\xFE')) {
            firstBytes_ = std::string(first);
            return true;
        }
        const bool little = first.starts_with("\xFF\xFE");
        form_ = little || first.starts_with("\xFE\xFF") ? Form::kUtf16 : Form::kBytes;
        if (form_ == Form::kUtf16) {
            utf16_.emplace(!little);
            if (firstBytes_.empty())
                piece.remove_prefix(2);
        } else if (!firstBytes_.empty()) {
            const std::string held = std::move(firstBytes_);
            if (!FeedText(held, last && piece.empty()))
                return false;
        }
        firstBytes_.clear();
    }
    if (form_ == Form::kBytes)
        return FeedText(piece, last);
    utf8_.clear();
    utf16_->Decode(piece, last, utf8_);
    return FeedText(utf8_, last);
}

bool PageScan::FeedText(std::string_view piece, bool last)
{
    if (Done())
        return false;
    std::size_t at = 0;
    if (skipping_) {
        const void* lf = std::memchr(piece.data(), '\n', piece.size());
        if (!lf)
            return !last;
        at = static_cast<std::size_t>(static_cast<const char*>(lf) - piece.data()) + 1;
        skipping_ = false;
    }
    while (!Done() && at < piece.size()) {
        const void* lf = std::memchr(piece.data() + at, '\n', piece.size() - at);
        if (!lf)
            break;
        const auto end = static_cast<std::size_t>(static_cast<const char*>(lf) - piece.data());
        const std::string_view text = piece.substr(at, end - at);
        at = end + 1;
        if (carry_.empty()) {
            Line(WithoutCr(text));
        } else {
            carry_.append(text);
            Line(WithoutCr(carry_));
            carry_.clear();
        }
    }
    if (Done())
        return false;
    const std::string_view rest = piece.substr(at);
    if (last) {
        // The last line needs no line end; an empty rest after the last line end is no line.
        if (!carry_.empty()) {
            carry_.append(rest);
            Line(WithoutCr(carry_));
            carry_.clear();
        } else if (!rest.empty()) {
            Line(WithoutCr(rest));
        }
        return false;
    }
    if (carry_.size() + rest.size() > kMaxLine) {
        // Longer than any line end could make it: its first part counts, the rest is skipped.
        carry_.append(rest.substr(0, kMaxLine - carry_.size()));
        Line(carry_);
        carry_.clear();
        skipping_ = true;
    } else {
        carry_.append(rest);
    }
    return !Done();
}

PageFacts PageScan::Facts(const std::string& path) const
{
    PageFacts facts;
    facts.title = std::string(title_.Title());
    if (!head_.Tags().empty()) {
        HeadFacts read = ReadHeadFacts(head_);
        facts.robotsNoindex = read.noindex;
        facts.canonical = std::move(read.canonical);
        facts.refreshUrl = std::move(read.refreshUrl);
        facts.madeByBrindle = read.madeByBrindle;
        facts.languageLinks = std::move(read.languageLinks);
    }
    // A page read from UTF-16 holds its title in UTF-8 already, whatever it declares.
    if (!facts.title.empty() &&
        !(facts.title.find("<?") != std::string::npos && AsciiLower(path).ends_with(".php")))
        facts.mapTitle = utf16_ ? ToUtf8(facts.title, "UTF-8") : TitleInUtf8(facts.title, start_);
    return facts;
}

}  // namespace sitemap
