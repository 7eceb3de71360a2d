#include "sitemap/pagetitle.h"

#include "sitemap/pagereader.h"
#include "sitemap/textutil.h"

namespace sitemap {

namespace {

constexpr std::string_view kOpenTag = "<title";
constexpr std::string_view kCloseTag = "</title";

// The white space that ends a tag's name and parts its attributes; a line end is one.
constexpr bool IsTagSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// A blank of the title's text: any control byte but ESC, of which ISO-2022-JP text is made
// until TitleInUtf8 reads it.
constexpr bool IsTextBlank(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 && byte != 0x1B;
}

// The position just past the first opening tag's "<title" in line, or npos. "<titles>" and
// "<title-x>" are other elements; "<title" at the line's end is followed by the line end.
std::size_t FindOpeningTag(std::string_view line)
{
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = FindNoCase(line.substr(from), kOpenTag);
        if (open == std::string_view::npos)
            return open;
        from += open + kOpenTag.size();
        if (from == line.size() || IsTagSpace(line[from]) || line[from] == '/' || line[from] == '>')
            return from;
    }
}

}  // namespace

bool TitleSearch::Feed(std::string_view line)
{
    if (found_)
        return true;
    if (state_ == State::kBefore) {
        const std::size_t open = FindOpeningTag(line);
        if (open == std::string_view::npos)
            return false;
        line.remove_prefix(open);
        state_ = State::kInTag;
        tagState_ = TagState::kBeforeName;
    }
    if (state_ != State::kText) {
        const std::size_t end = EndOfTag(line);
        if (end == std::string_view::npos)
            return false;
        line.remove_prefix(end);
        state_ = State::kText;
    }
    const std::size_t close = FindNoCase(line, kCloseTag);
    if (!full_)
        Collect(line.substr(0, close));
    if (close != std::string_view::npos) {
        found_ = true;
        return true;
    }
    blank_ = !title_.empty();  // the line end
    return false;
}

std::size_t TitleSearch::EndOfTag(std::string_view line)
{
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (StepInTag(tagState_, line[at]))
            return at + 1;
    }
    StepInTag(tagState_, '\n');
    return std::string_view::npos;
}

void TitleSearch::Collect(std::string_view text)
{
    for (const char c : text) {
        if (IsTextBlank(c)) {
            blank_ = !title_.empty();
            continue;
        }
        if (title_.size() + (blank_ ? 2 : 1) > kMaxTitle) {
            full_ = true;
            return;
        }
        if (blank_)
            title_ += ' ';
        blank_ = false;
        title_ += c;
    }
}

std::string GetPageTitle(const std::string& fileName)
{
    return ReadPageFacts(fileName).title;
}

}  // namespace sitemap
