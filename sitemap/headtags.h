// The start tags of a page's head read as a browser's first look at a page reads them: tag
// and attribute names in lower case, values unquoted, comments and end tags passed over.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sitemap {

struct HeadTag {
    std::string name;  // lower case
    std::vector<std::pair<std::string, std::string>> attributes;  // names lower case, values as written

    // The value of the first attribute of that (lower-case) name; nullptr when it has none.
    const std::string* Attribute(std::string_view lowerName) const;
};

// Hands every start tag of text to visit, in order, until visit returns false. A tag cut off by
// the end of text is handed on with what it holds (a quoted value cut off runs to the end). With names
// given, only tags of those (lower-case) names are read and handed on; the others are passed over.
void ForEachTag(std::string_view text, const std::function<bool(const HeadTag&)>& visit,
                std::initializer_list<std::string_view> names = {});

// Whether a rel value, blank-separated words in any letter case, holds the lower-case word.
bool RelHolds(std::string_view rel, std::string_view lowerWord);

// Inside a start tag past its name: the tokenizer's attribute states, cut down to what finds the
// tag's end (only a quote just after "=" starts a value that may hold ">").
enum class TagState : unsigned char { kBeforeName, kName, kBeforeValue, kDoubleQuoted, kSingleQuoted, kUnquoted };

// Takes state past the tag's next character c (a line end counts as a blank); true, with state
// left as it was, when c is the ">" that ends the tag.
inline bool StepInTag(TagState& state, char c)
{
    const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
    switch (state) {
    case TagState::kDoubleQuoted:
        if (c == '"')
            state = TagState::kBeforeName;
        return false;
    case TagState::kSingleQuoted:
        if (c == '\'')
            state = TagState::kBeforeName;
        return false;
    case TagState::kBeforeName:
    case TagState::kName:
        if (c == '>')
            return true;
        if (c == '/')
            state = TagState::kBeforeName;
        else if (c == '=' && state == TagState::kName)
            state = TagState::kBeforeValue;
        else if (!space)
            state = TagState::kName;  // "=" before any name starts one
        return false;
    case TagState::kBeforeValue:
        if (c == '>')
            return true;
        if (c == '"')
            state = TagState::kDoubleQuoted;
        else if (c == '\'')
            state = TagState::kSingleQuoted;
        else if (!space)
            state = TagState::kUnquoted;  // a quote inside it is part of the value
        return false;
    case TagState::kUnquoted:
        if (c == '>')
            return true;
        if (space)
            state = TagState::kBeforeName;
        return false;
    }
    return false;
}

// A page's head read as a browser's tokenizer reads it, fed the page's text in order: where the
// head ends, at a "</head" or "<body" tag, and its <html>, <meta> and <link> start tags, which
// tell search engines about the page. A comment, a quoted attribute value and the text of a
// <script>, <style>, <title>, <textarea>, <xmp>, <iframe>, <noembed> or <noframes> element hold
// no tag (inside <svg> or <math> those are no elements of text, a CDATA section is, and "/>"
// closes an element), and what a <template> holds is no part of the head. Only those tags are
// kept, so a head of any size takes little memory.
class HeadReader {
public:
    // Reads the next text of the page, which ends at a line end (not handed in; it counts as a
    // blank) or where the page ends; it may hold line ends of its own. False once the head has
    // ended: the text after its end is not read.
    bool Line(std::string_view text);
    bool Ended() const { return ended_; }
    // Where the head ended in the text last read: at the "<" of its end tag.
    std::size_t EndInLine() const { return endInLine_; }
    // The head's <html>, <meta> and <link> start tags as the page writes them, each followed by a
    // line end, for ForEachTag; a tag that what was read so far cuts off, with what it holds.
    // Tags beyond kMaxTags bytes are not kept.
    std::string_view Tags() const { return tags_; }

    static constexpr std::size_t kMaxTags = 1024 * 1024;

private:
    enum class Mode : unsigned char { kText, kTag, kComment, kBogusComment, kCdata, kRawText };

    std::size_t InText(std::string_view text, std::size_t at);
    std::size_t InTag(std::string_view text, std::size_t at);
    std::size_t InComment(std::string_view text, std::size_t at);
    std::size_t InRawText(std::string_view text, std::size_t at);
    void Keep(std::string_view part);

    Mode mode_ = Mode::kText;
    TagState tagState_ = TagState::kBeforeName;
    bool ended_ = false;
    std::size_t endInLine_ = 0;
    bool commentStart_ = false;   // just past "<!--", where ">" or "->" ends the comment at once
    bool keepTag_ = false;        // the tag being read is kept
    std::size_t tagStart_ = 0;    // where the kept tag starts in the text being read
    bool opensTemplate_ = false;  // the tag being read is a <template>
    bool opensForeign_ = false;   // the tag being read is an <svg> or <math>
    bool slash_ = false;          // the tag's last character was a "/" outside a value
    std::string_view rawTextAfter_;  // the tag being read opens an element of text that ends so
    std::string_view rawTextEnd_;    // the element of text being read ends at "</" and this
    std::size_t templates_ = 0;   // <template> elements open
    std::size_t foreign_ = 0;     // <svg> and <math> elements open
    bool full_ = false;           // kMaxTags reached
    std::string tags_;
};

}  // namespace sitemap
