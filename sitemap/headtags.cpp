/*
 * Finds tags in HTML in two ways. ForEachTag scans a text held whole and hands each wanted tag,
 * its attributes parsed, to a visitor. HeadReader takes a page line by line, holds in its members
 * where the last line left off, and keeps the raw html, meta and link tags until the head ends.
 * Its Line loop calls the step for the current mode_; each step takes a position, may change the
 * mode and returns where to go on. Because the reader has already passed over scripts, titles and
 * templates, ForEachTag has no handling for them.
 */
#include "sitemap/headtags.h"

#include "sitemap/textutil.h"

#include <algorithm>
#include <utility>

namespace sitemap {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Reads attributes from `at` to the tag's ">" into tag; the position after it (or the end).
std::size_t ReadAttributes(std::string_view text, std::size_t at, HeadTag* tag)
{
    const std::size_t end = text.size();
    while (at < end) {
        while (at < end && (IsSpace(text[at]) || text[at] == '/'))
            ++at;
        if (at >= end)
            break;
        if (text[at] == '>')
            return at + 1;
        const std::size_t nameStart = at;
        // The name comes out empty when "=" stands first; the loop still moves on, as that "=" is
        // consumed below.
        while (at < end && !IsSpace(text[at]) && text[at] != '=' && text[at] != '>' && text[at] != '/')
            ++at;
        const std::string_view name = text.substr(nameStart, at - nameStart);
        while (at < end && IsSpace(text[at]))
            ++at;
        std::string_view value;
        if (at < end && text[at] == '=') {
            ++at;
            while (at < end && IsSpace(text[at]))
                ++at;
            if (at < end && (text[at] == '"' || text[at] == '\'')) {
                const char quote = text[at++];
                // A value the text cuts off runs to its end, as a tag at the very end of a page does.
                const std::size_t close = std::min(text.find(quote, at), end);
                value = text.substr(at, close - at);
                at = close == end ? end : close + 1;
            } else {
                const std::size_t valueStart = at;
                // A "/" belongs to an unquoted value: href=/a/b keeps both slashes, and href=a/>
                // gives "a/".
                while (at < end && !IsSpace(text[at]) && text[at] != '>')
                    ++at;
                value = text.substr(valueStart, at - valueStart);
            }
        }
        // With no tag to fill, the walk is still made in full: a ">" inside a quoted value does
        // not end the tag, so a plain search for ">" could stop too early.
        if (tag)
            tag->attributes.emplace_back(AsciiLower(name), std::string(value));
    }
    return end;
}

}  // namespace

// Names were stored in lower case, so a plain comparison does. Of a repeated attribute the first
// counts, as in HTML. The pointer lives only as long as the tag's attributes.
const std::string* HeadTag::Attribute(std::string_view lowerName) const
{
    for (const auto& [name, value] : attributes)
        if (name == lowerName)
            return &value;
    return nullptr;
}

void ForEachTag(std::string_view text, const std::function<bool(const HeadTag&)>& visit,
                std::initializer_list<std::string_view> names)
{
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        if (text.substr(at, 4) == "<!--") {
            const std::size_t close = text.find("-->", at + 4);
            // An unclosed comment takes in the rest of the text, so no further tag can follow.
            if (close == std::string_view::npos)
                return;
            at = close + 3;
            continue;
        }
        const std::size_t nameStart = at + 1;
        if (nameStart < text.size() && (text[nameStart] == '/' || text[nameStart] == '!' || text[nameStart] == '?')) {
            // End tags, doctypes and processing instructions carry nothing we read.
            const std::size_t close = text.find('>', nameStart);
            if (close == std::string_view::npos)
                return;
            at = close + 1;
            continue;
        }
        // A "<" with no letter after it is text, as in "a < b". The scan goes on at the very next
        // character, so "<<p>" still finds its tag.
        if (nameStart >= text.size() || !IsLetter(text[nameStart])) {
            at = nameStart;
            continue;
        }
        std::size_t nameEnd = nameStart;
        while (nameEnd < text.size() && !IsSpace(text[nameEnd]) && text[nameEnd] != '>' && text[nameEnd] != '/')
            ++nameEnd;
        HeadTag tag;
        tag.name = AsciiLower(text.substr(nameStart, nameEnd - nameStart));
        // An empty list lets every tag through. The tag's name is in lower case by now, so the
        // names passed in must be too.
        if (names.size() != 0 && std::find(names.begin(), names.end(), tag.name) == names.end()) {
            at = ReadAttributes(text, nameEnd, nullptr);
            continue;
        }
        at = ReadAttributes(text, nameEnd, &tag);
        if (!visit(tag))
            return;
    }
}

namespace {

// What a tag's name tells the head's reader.
struct TagKind {
    bool endsHead = false;       // <body>
    bool kept = false;           // <html>, <meta>, <link>
    bool isTemplate = false;
    bool isForeign = false;      // <svg>, <math>
    std::string_view rawText;    // the name of an element of text, in lower case
};

// Sorting by length first spares most comparisons. It holds only while the four-letter names are
// all tested in the first branch and the others have three to eight letters, so a new name must go
// into the right branch or widen the bounds.
TagKind KindOf(std::string_view name)
{
    static constexpr std::string_view kRawText[] = {"script",  "style",  "title",   "textarea",
                                                    "xmp",     "iframe", "noembed", "noframes"};
    TagKind kind;
    if (name.size() == 4) {
        kind.endsHead = EqualsNoCase(name, "body");
        kind.kept = EqualsNoCase(name, "html") || EqualsNoCase(name, "meta") || EqualsNoCase(name, "link");
        kind.isForeign = EqualsNoCase(name, "math");
        return kind;
    }
    if (name.size() < 3 || name.size() > 8)
        return kind;
    kind.isTemplate = EqualsNoCase(name, "template");
    kind.isForeign = EqualsNoCase(name, "svg");
    // The view is set to the constant, not to `name`: the reader holds it across lines, when the
    // text `name` points into may be gone.
    for (const std::string_view raw : kRawText)
        if (EqualsNoCase(name, raw))
            kind.rawText = raw;
    return kind;
}

// Where the tag name starting at `at` ends: at a blank, "/", ">" or the end of the text.
std::size_t NameEnd(std::string_view text, std::size_t at)
{
    while (at < text.size() && !IsSpace(text[at]) && text[at] != '/' && text[at] != '>')
        ++at;
    return at;
}

char At(std::string_view text, std::size_t at)
{
    return at < text.size() ? text[at] : '\n';  // past the text lies its line end
}

}  // namespace

bool HeadReader::Line(std::string_view text)
{
    if (ended_)
        return false;
    std::size_t at = 0;
    // A tag still open from the line before goes on at this line's first character, so that is
    // where its kept part begins. InText moves the mark when a new tag opens.
    tagStart_ = 0;
    while (at < text.size() && !ended_) {
        switch (mode_) {
        case Mode::kText:
            at = InText(text, at);
            break;
        case Mode::kTag:
            at = InTag(text, at);
            break;
        case Mode::kComment:
            at = InComment(text, at);
            break;
        case Mode::kBogusComment:
        case Mode::kCdata: {
            const std::string_view end = mode_ == Mode::kCdata ? "]]>" : ">";
            // Without the closing mark the mode stays, and the next line goes on looking for it.
            const std::size_t close = text.find(end, at);
            mode_ = close == std::string_view::npos ? mode_ : Mode::kText;
            at = close == std::string_view::npos ? text.size() : close + end.size();
            break;
        }
        case Mode::kRawText:
            at = InRawText(text, at);
            break;
        }
    }
    if (ended_)
        return false;
    // The line end: inside a tag a blank, which a kept tag holds as it is written.
    commentStart_ = false;
    if (mode_ == Mode::kTag) {
        if (keepTag_) {
            Keep(text.substr(tagStart_));
            Keep("\n");
        }
        // A line end closes an unquoted value, while a quoted one stays open into the next line.
        if (tagState_ == TagState::kUnquoted)
            tagState_ = TagState::kBeforeName;
        slash_ = false;
    }
    return true;
}

std::size_t HeadReader::InText(std::string_view text, std::size_t at)
{
    const std::size_t open = text.find('<', at);
    if (open == std::string_view::npos)
        return text.size();
    const char next = At(text, open + 1);
    if (next == '!') {
        if (text.substr(open + 2, 2) == "--") {
            mode_ = Mode::kComment;
            commentStart_ = true;
            return open + 4;
        }
        // CDATA in <svg> or <math> ends at "]]>"; a doctype, and CDATA elsewhere, at the next ">".
        if (foreign_ > 0 && text.substr(open + 2, 7) == "[CDATA[") {
            mode_ = Mode::kCdata;
            return open + 9;
        }
        mode_ = Mode::kBogusComment;
        return open + 2;
    }
    if (next == '?') {
        mode_ = Mode::kBogusComment;
        return open + 2;
    }
    const bool endTag = next == '/';
    const std::size_t nameStart = endTag ? open + 2 : open + 1;
    // "</" before anything but a letter or ">" starts a bogus comment, so "</3 x>" is skipped up
    // to its ">".
    if (!IsLetter(At(text, nameStart))) {
        if (endTag && At(text, nameStart) == '>')
            return nameStart + 1;  // "</>" is nothing
        if (endTag)
            mode_ = Mode::kBogusComment;
        return endTag ? nameStart : open + 1;  // else "<" was text
    }
    const std::size_t nameEnd = NameEnd(text, nameStart);
    const std::string_view name = text.substr(nameStart, nameEnd - nameStart);
    const TagKind kind = KindOf(name);
    // Inside a template, neither "</head" nor "<body" ends the head. endInLine_ is the position of
    // the "<" itself, so the text before it still belongs to the head.
    if (templates_ == 0 && (endTag ? EqualsNoCase(name, "head") : kind.endsHead)) {
        ended_ = true;
        endInLine_ = open;
        return open;
    }
    mode_ = Mode::kTag;
    tagState_ = TagState::kBeforeName;
    // Once tags_ is full no more tags are kept, but reading goes on to find where the head ends.
    keepTag_ = !endTag && kind.kept && templates_ == 0 && !full_;
    tagStart_ = open;
    slash_ = false;
    opensTemplate_ = !endTag && kind.isTemplate;
    opensForeign_ = !endTag && kind.isForeign;
    // Within <svg> or <math> a <title> or <style> holds ordinary markup, so no raw text follows it
    // there.
    rawTextAfter_ = endTag || foreign_ > 0 ? std::string_view() : kind.rawText;
    // Closing counts at the name, opening only at the tag's ">" in InTag, where a self-closing
    // "/>" is known. The test for more than zero keeps a stray end tag from upsetting the count.
    if (endTag && kind.isTemplate && templates_ > 0)
        --templates_;
    if (endTag && kind.isForeign && foreign_ > 0)
        --foreign_;
    return nameEnd;
}

std::size_t HeadReader::InTag(std::string_view text, std::size_t at)
{
    while (at < text.size()) {
        const char c = text[at];
        switch (tagState_) {
        case TagState::kDoubleQuoted:
        case TagState::kSingleQuoted: {
            const std::size_t close = text.find(tagState_ == TagState::kDoubleQuoted ? '"' : '\'', at);
            if (close == std::string_view::npos)
                return text.size();
            tagState_ = TagState::kBeforeName;
            at = close + 1;
            continue;
        }
        default: {
            // Taken before StepInTag, which may change the state. A true result means the tag's
            // ">": the break leaves the switch for the code below it, while the other paths go on
            // with the loop.
            const bool inName = tagState_ == TagState::kBeforeName || tagState_ == TagState::kName;
            if (StepInTag(tagState_, c))
                break;
            if (inName)
                slash_ = c == '/';
            ++at;
            continue;
        }
        }
        // The tag's ">"; "/>" closes an element of <svg> or <math> at once.
        const bool selfClosing = slash_ && tagState_ != TagState::kBeforeValue && tagState_ != TagState::kUnquoted;
        ++at;
        if (keepTag_) {
            Keep(text.substr(tagStart_, at - tagStart_));
            Keep("\n");
        }
        // A template counts as opened even when written "<template/>", since HTML ignores the
        // slash there. The flags are members because the tag may have begun on an earlier line.
        templates_ += opensTemplate_ ? 1 : 0;
        foreign_ += opensForeign_ && !selfClosing ? 1 : 0;
        // Raw text starts only after the ">", so the attributes of a <script> are still read as a
        // tag's. With no such element the view is empty and plain text follows.
        rawTextEnd_ = rawTextAfter_;
        mode_ = rawTextEnd_.empty() ? Mode::kText : Mode::kRawText;
        return at;
    }
    return at;
}

std::size_t HeadReader::InComment(std::string_view text, std::size_t at)
{
    // Asked once, right after "<!--". Zero can stand for "not closed" because a real end lies past
    // those four characters.
    if (std::exchange(commentStart_, false)) {
        // "<!-->" and "<!--->" are whole comments.
        const std::size_t close = text[at] == '>' ? at + 1 : text.substr(at, 2) == "->" ? at + 2 : 0;
        if (close > 0) {
            mode_ = Mode::kText;
            return close;
        }
    }
    // The search moves on by one character, so overlapping dashes are found: in "a--->" the pair
    // at 1 is followed by "-", the pair at 2 by ">", and reading resumes at 5. "--!>" closes a
    // comment as well.
    for (std::size_t dashes = at; (dashes = text.find("--", dashes)) != std::string_view::npos; ++dashes) {
        const std::size_t close = At(text, dashes + 2) == '>'                ? dashes + 3
                                  : text.substr(dashes + 2, 2) == "!>" ? dashes + 4
                                                                        : 0;
        if (close > 0) {
            mode_ = Mode::kText;
            return close;
        }
    }
    return text.size();
}

std::size_t HeadReader::InRawText(std::string_view text, std::size_t at)
{
    // Only the element's own end tag ends it: "</script" and a blank, "/" or ">".
    for (std::size_t open = at; (open = text.find("</", open)) != std::string_view::npos; ++open) {
        const std::size_t nameEnd = open + 2 + rawTextEnd_.size();
        // At the end of the text the piece is too short to match. "</script" as a line's last word
        // does end the element, as the line end counts as a blank, while "</scripts>" does not.
        if (!EqualsNoCase(text.substr(open + 2, rawTextEnd_.size()), rawTextEnd_))
            continue;
        const char after = At(text, nameEnd);
        if (IsSpace(after) || after == '/' || after == '>') {
            // The rest of the end tag goes through InTag like any other. The flags must be
            // cleared, or those of the opening tag would be applied a second time.
            mode_ = Mode::kTag;
            tagState_ = TagState::kBeforeName;
            keepTag_ = false;
            slash_ = false;
            opensTemplate_ = false;
            opensForeign_ = false;
            rawTextAfter_ = {};
            return nameEnd;
        }
    }
    return text.size();
}

void HeadReader::Keep(std::string_view part)
{
    if (full_)
        return;
    // tags_ never grows past kMaxTags, so the subtraction cannot wrap. Were the limit 100 with 90
    // bytes held, a part of 20 would give its first 10 and set full_. The last tag kept may thus
    // be cut off in the middle, which ReadAttributes accepts.
    if (tags_.size() + part.size() > kMaxTags) {
        part = part.substr(0, kMaxTags - tags_.size());
        full_ = true;
    }
    tags_.append(part);
}

// Compares whole words: "shortcut canonical" holds "canonical", "canonical-x" does not. Two blanks
// in a row give an empty word, which matches no word asked for.
bool RelHolds(std::string_view rel, std::string_view lowerWord)
{
    std::size_t at = 0;
    while (at < rel.size()) {
        const std::size_t stop = rel.find_first_of(" \t\r\n\f", at);
        const std::size_t end = stop == std::string_view::npos ? rel.size() : stop;
        if (EqualsNoCase(rel.substr(at, end - at), lowerWord))
            return true;
        at = end + 1;
    }
    return false;
}

}  // namespace sitemap
