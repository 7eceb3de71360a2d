// Patterns with the rules of .gitignore that leave pages out of the maps by their URL path below
// the base URL: the map entry's path, such as "posts/page/2/", "tags/go/index.html",
// "search.html" or "" (the root), with no leading "/"; a folder URL ends in "/".
//
// The syntax is git's, matched byte for byte (letter case counts, bytes beyond ASCII are
// ordinary bytes):
//   *          any run of bytes within one folder name, never "/"
//   ?          one byte, never "/"
//   [a-z0-9]   one byte of the class: ranges, "!" or "^" first negates, "]" first is itself,
//              POSIX classes such as [:digit:]; as in git, [z-a] holds "z" alone
//   \x         the byte x itself ("\*", "\[", "\!" at the start, "\ " for a last blank)
//   **/        at the start: in any folder, the top one included
//   /**/       zero or more folders
//   /**        at the end: everything inside the folder, not the folder itself
//              (any other "**" is a "*")
// A pattern with a "/" at its start or in its middle is anchored at the root (a leading "/" is
// dropped); one without matches the last name at any depth. A trailing "/" matches folder URLs
// only. A leading "!" re-includes what an earlier pattern left out: the last pattern that matches
// decides. As in git, a pattern that matches a folder leaves out everything below it too, and
// nothing below a folder left out can be re-included. Trailing spaces are cut unless a "\"
// escapes them; tabs and leading spaces count. A command-line pattern is never a comment: "#"
// is an ordinary byte.
// The root is the folder with an empty name: "*", "*/" and "**" leave it out, "*.html" does not.
//
// Worked examples:
//   search.html      search.html, docs/search.html        not research.html
//   /search.html     search.html                          not docs/search.html
//   *.pdf            a.pdf, docs/manual/b.pdf             not a.PDF, a.pdf.html
//   drafts/          drafts/, drafts/post.html,           not drafts (a page with its
//                    drafts/x/y/, blog/drafts/              extension dropped), drafts.html
//   **/page/*/       page/2/, posts/page/3/,              not posts/page/, page/2.html
//                    page/2/index.html
//   tags/**          tags/go/, tags/go/index.html,        not tags/, blog/tags/go/
//                    tags/index.html
//   docs/v[0-9]*/    docs/v2/, docs/v10.1/intro.html      not docs/v2.html, api/docs/v2/
//   a/**/b.html      a/b.html, a/x/y/b.html               not a/xb.html
//   drafts/*  then  !drafts/keep.html    leave out drafts/old.html, keep drafts/keep.html
//   drafts/   then  !drafts/keep.html    leave out both: drafts/ itself is out
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sitemap {

class UrlPatterns {
public:
    // Why the pattern cannot be used, as a message for the user (the caller names the
    // pattern); nothing when it can. Empty or blank patterns, "!" or "/" alone, an empty
    // folder name ("a//b"), a "\" that escapes nothing or escapes a "/", a "[" without its
    // "]", a "/" inside [...] and an unknown [:class:] are refused.
    static std::optional<std::string> Problem(std::string_view pattern);

    // Appends a pattern, compiled once; it is matched after the earlier ones. Throws
    // std::invalid_argument with Problem's message for a pattern Problem refuses.
    void Add(std::string_view pattern);

    bool Empty() const { return rules_.empty(); }

    // The pattern that leaves urlPath out, as given to Add, or nullptr when the path stays
    // (no pattern matches, or a "!" pattern matched last). For a path below a folder that a
    // pattern leaves out, that pattern. Valid until the next Add. Allocates nothing, so it may
    // be asked for every page of a large site, from several threads at once.
    const std::string* MatchingPattern(std::string_view urlPath) const;

    bool Excludes(std::string_view urlPath) const { return MatchingPattern(urlPath) != nullptr; }

private:
    // One step of a folder name's pattern.
    struct Op {
        enum class Kind : std::uint8_t { Byte, AnyByte, Class, Run };
        Kind kind = Kind::Byte;
        unsigned char byte = 0;
        std::uint32_t set = 0;  // index into sets_, for a class
    };
    // The pattern of one folder name (or, for the last, a page's name).
    struct Segment {
        bool anyFolders = false;  // "**": zero or more whole names
        bool literal = false;     // no wildcard: compared with text whole
        std::string text;
        std::vector<Op> ops;
    };
    struct Rule {
        std::string given;
        bool negated = false;
        bool folderOnly = false;
        bool anchored = false;            // matched from the root; otherwise against the last name
        std::vector<Segment> segments;    // a single one when not anchored
    };

    static std::optional<std::string> Compile(std::string_view pattern, Rule& rule,
                                              std::vector<std::bitset<256>>& sets);
    bool NameMatches(const Segment& segment, std::string_view name) const;
    bool RuleMatches(const Rule& rule, std::string_view path, bool folder) const;
    // The last rule that matches the path (without its trailing "/"), or nullptr.
    const Rule* LastMatch(std::string_view path, bool folder) const;

    std::vector<Rule> rules_;
    std::vector<std::bitset<256>> sets_;  // the classes' bytes
};

}  // namespace sitemap
