#include "sitemap/urlpattern.h"

#include <algorithm>
#include <stdexcept>

namespace sitemap {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// The pattern without its trailing blanks, as git cuts them: a run of spaces at the end goes
// unless a backslash escapes its first space; tabs stay.
std::string_view WithoutTrailingSpaces(std::string_view pattern)
{
    std::size_t lastSpace = kNone;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == ' ') {
            if (lastSpace == kNone)
                lastSpace = i;
            continue;
        }
        if (pattern[i] == '\\' && ++i == pattern.size())
            return pattern;
        lastSpace = kNone;
    }
    return lastSpace == kNone ? pattern : pattern.substr(0, lastSpace);
}

bool IsBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The bytes of a POSIX class named inside [...], with git's ASCII-only meanings; false for a
// name git does not know.
bool AddNamedClass(std::string_view name, std::bitset<256>& set)
{
    auto add = [&set](auto holds) {
        for (int c = 0; c < 128; ++c)
            if (holds(c))
                set.set(c);
    };
    auto alpha = [](int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto digit = [](int c) { return c >= '0' && c <= '9'; };
    auto graph = [](int c) { return c > 0x20 && c < 0x7F; };
    if (name == "alnum")
        add([&](int c) { return alpha(c) || digit(c); });
    else if (name == "alpha")
        add(alpha);
    else if (name == "blank")
        add([](int c) { return c == ' ' || c == '\t'; });
    else if (name == "cntrl")
        add([](int c) { return c < 0x20 || c == 0x7F; });
    else if (name == "digit")
        add(digit);
    else if (name == "graph")
        add(graph);
    else if (name == "lower")
        add([](int c) { return c >= 'a' && c <= 'z'; });
    else if (name == "print")
        add([](int c) { return c >= 0x20 && c < 0x7F; });
    else if (name == "punct")
        add([&](int c) { return graph(c) && !alpha(c) && !digit(c); });
    else if (name == "space")
        add([](int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    else if (name == "upper")
        add([](int c) { return c >= 'A' && c <= 'Z'; });
    else if (name == "xdigit")
        add([&](int c) { return digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); });
    else
        return false;
    return true;
}

const char* const kUnclosedClass = "The URL pattern has a [ without its closing ] (\\[ stands for a [ itself)";

// Reads the class whose "[" stands at text[at] into set, step for step as git's wildmatch reads
// one, and sets at to its closing "]". The first byte (after a negating "!" or "^") is always a
// member, even "]" or the start of a range, so [z-a] holds "z" alone as in git.
std::optional<std::string> ReadClass(std::string_view text, std::size_t& at, std::bitset<256>& set, bool& negated)
{
    auto byteAt = [text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : -1; };
    std::size_t p = at + 1;
    negated = byteAt(p) == '!' || byteAt(p) == '^';
    if (negated)
        ++p;
    int previous = -1;  // the member before, which a "-" makes a range's start; none after a range
    for (bool first = true; first || byteAt(p) != ']'; first = false, ++p) {
        int c = byteAt(p);
        if (c < 0)
            return kUnclosedClass;
        if (c == '\\') {
            c = byteAt(++p);
            if (c < 0)
                return kUnclosedClass;
            set.set(c);
        } else if (c == '-' && previous >= 0 && byteAt(p + 1) >= 0 && byteAt(p + 1) != ']') {
            int last = byteAt(++p);
            if (last == '\\' && (last = byteAt(++p)) < 0)
                return kUnclosedClass;
            for (int b = previous; b <= last; ++b)
                set.set(b);
            c = -1;
        } else if (c == '[' && byteAt(p + 1) == ':') {
            const std::size_t close = text.find(']', p + 2);
            if (close == kNone)
                return kUnclosedClass;
            // Without the ":]" the "[" is a member like any other.
            if (close >= p + 3 && text[close - 1] == ':') {
                const std::string_view name = text.substr(p + 2, close - 1 - (p + 2));
                if (!AddNamedClass(name, set))
                    return "The URL pattern names an unknown class [:" + std::string(name) + ":]";
                p = close;
                c = -1;
            } else {
                set.set(c);
            }
        } else {
            set.set(c);
        }
        previous = c;
    }
    if (text.substr(at, p - at).find('/') != kNone)
        return "The URL pattern has a / inside [...], where it never matches";
    at = p;
    return std::nullopt;
}

// Where the next name of a path starts, after the one at start; beyond the path's end after
// its last name. A path has at least one name: the root's is empty.
std::size_t NextName(std::string_view path, std::size_t start)
{
    const std::size_t slash = path.find('/', start);
    return slash == kNone ? path.size() + 1 : slash + 1;
}

std::string_view NameAt(std::string_view path, std::size_t start)
{
    return path.substr(start, NextName(path, start) - 1 - start);
}

}  // namespace

std::optional<std::string> UrlPatterns::Compile(std::string_view pattern, Rule& rule,
                                                std::vector<std::bitset<256>>& sets)
{
    rule.given = std::string(pattern);
    std::string_view body = WithoutTrailingSpaces(pattern);
    if (IsBlank(body))
        return "The URL pattern is empty";
    rule.negated = body.front() == '!';
    if (rule.negated) {
        body.remove_prefix(1);
        if (IsBlank(body))
            return "The URL pattern has nothing after its !";
    }
    // A "/" at the end is cut unless a backslash escapes it, which the reading below refuses.
    if (body.back() == '/') {
        std::size_t backslashes = 0;
        while (backslashes + 1 < body.size() && body[body.size() - 2 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0) {
            rule.folderOnly = true;
            body.remove_suffix(1);
        }
    }
    rule.anchored = !body.empty() && body.front() == '/';
    if (rule.anchored)
        body.remove_prefix(1);
    if (body.empty())
        return "The URL pattern names no path: a / alone is no name";

    // One pass over the names: each becomes its steps, and a pattern of stars alone is kept
    // apart, to be made "**" once it is known whether the pattern is anchored.
    std::vector<std::size_t> starsOnly;  // indices of names written as two stars or more
    rule.segments.emplace_back();
    std::size_t nameStart = 0;
    for (std::size_t i = 0;; ++i) {
        Segment& segment = rule.segments.back();
        if (i == body.size() || body[i] == '/') {
            if (i == nameStart)
                return "The URL pattern holds an empty name (//)";
            const std::string_view name = body.substr(nameStart, i - nameStart);
            if (name.size() >= 2 && name.find_first_not_of('*') == kNone)
                starsOnly.push_back(rule.segments.size() - 1);
            if (i == body.size())
                break;
            rule.anchored = true;
            rule.segments.emplace_back();
            nameStart = i + 1;
            continue;
        }
        Op op;
        switch (body[i]) {
        case '*':
            while (i + 1 < body.size() && body[i + 1] == '*')
                ++i;
            op.kind = Op::Kind::Run;
            break;
        case '?':
            op.kind = Op::Kind::AnyByte;
            break;
        case '[': {
            std::bitset<256> set;
            bool negated = false;
            if (auto problem = ReadClass(body, i, set, negated))
                return problem;
            op.kind = Op::Kind::Class;
            op.set = static_cast<std::uint32_t>(sets.size());
            sets.push_back(negated ? ~set : set);
            break;
        }
        case '\\':
            if (++i == body.size())
                return "The URL pattern ends in a \\ that escapes nothing";
            if (body[i] == '/')
                return "The URL pattern escapes a /, which always separates names";
            op.byte = static_cast<unsigned char>(body[i]);
            break;
        default:
            op.byte = static_cast<unsigned char>(body[i]);
        }
        segment.ops.push_back(op);
    }

    if (rule.anchored) {
        for (std::size_t index : starsOnly) {
            rule.segments[index].ops.clear();
            rule.segments[index].anyFolders = true;
        }
        // A final "**" takes one name or more: the folder's own path is not inside it.
        if (rule.segments.back().anyFolders) {
            rule.segments.back().anyFolders = false;
            rule.segments.back().ops.push_back(Op{Op::Kind::Run});
            rule.segments.emplace_back().anyFolders = true;
        }
    }
    for (Segment& segment : rule.segments) {
        const auto isByte = [](const Op& op) { return op.kind == Op::Kind::Byte; };
        segment.literal = !segment.anyFolders && std::all_of(segment.ops.begin(), segment.ops.end(), isByte);
        if (segment.literal) {
            for (const Op& op : segment.ops)
                segment.text += static_cast<char>(op.byte);
            segment.ops.clear();
        }
    }
    return std::nullopt;
}

std::optional<std::string> UrlPatterns::Problem(std::string_view pattern)
{
    Rule rule;
    std::vector<std::bitset<256>> sets;
    return Compile(pattern, rule, sets);
}

void UrlPatterns::Add(std::string_view pattern)
{
    Rule rule;
    const std::size_t setsBefore = sets_.size();
    if (auto problem = Compile(pattern, rule, sets_)) {
        sets_.resize(setsBefore);
        throw std::invalid_argument(*problem);
    }
    rules_.push_back(std::move(rule));
}

bool UrlPatterns::NameMatches(const Segment& segment, std::string_view name) const
{
    if (segment.literal)
        return name == segment.text;
    // Greedy with the last run remembered: on a mismatch the run takes one byte more.
    const std::vector<Op>& ops = segment.ops;
    std::size_t o = 0, n = 0;
    std::size_t runNext = kNone, runEnd = 0;
    while (true) {
        if (o < ops.size()) {
            const Op& op = ops[o];
            if (op.kind == Op::Kind::Run) {
                runNext = ++o;
                runEnd = n;
                continue;
            }
            if (n < name.size()) {
                const auto c = static_cast<unsigned char>(name[n]);
                const bool fits = op.kind == Op::Kind::AnyByte || (op.kind == Op::Kind::Byte && op.byte == c) ||
                                  (op.kind == Op::Kind::Class && sets_[op.set][c]);
                if (fits) {
                    ++o;
                    ++n;
                    continue;
                }
            }
        } else if (n == name.size()) {
            return true;
        }
        if (runNext == kNone || runEnd >= name.size())
            return false;
        o = runNext;
        n = ++runEnd;
    }
}

bool UrlPatterns::RuleMatches(const Rule& rule, std::string_view path, bool folder) const
{
    if (rule.folderOnly && !folder)
        return false;
    if (!rule.anchored)
        return NameMatches(rule.segments.front(), path.substr(path.rfind('/') + 1));
    // Names against segments as NameMatches takes bytes against steps, "**" in the part of a run.
    const std::vector<Segment>& segments = rule.segments;
    const std::size_t end = path.size() + 1;  // where the names are used up
    std::size_t s = 0, at = 0;
    std::size_t anyNext = kNone, anyEnd = 0;
    while (true) {
        if (s < segments.size()) {
            if (segments[s].anyFolders) {
                anyNext = ++s;
                anyEnd = at;
                continue;
            }
            if (at < end && NameMatches(segments[s], NameAt(path, at))) {
                ++s;
                at = NextName(path, at);
                continue;
            }
        } else if (at == end) {
            return true;
        }
        if (anyNext == kNone || anyEnd >= end)
            return false;
        s = anyNext;
        at = anyEnd = NextName(path, anyEnd);
    }
}

const UrlPatterns::Rule* UrlPatterns::LastMatch(std::string_view path, bool folder) const
{
    for (auto rule = rules_.rbegin(); rule != rules_.rend(); ++rule)
        if (RuleMatches(*rule, path, folder))
            return &*rule;
    return nullptr;
}

const std::string* UrlPatterns::MatchingPattern(std::string_view urlPath) const
{
    if (rules_.empty())
        return nullptr;
    const bool folder = urlPath.empty() || urlPath.back() == '/';
    std::string_view path = urlPath;
    if (!path.empty() && folder)
        path.remove_suffix(1);
    // As git does, the folders above the path are judged first, from the top: the first one
    // left out takes everything below it along, whatever later patterns say of the path.
    for (std::size_t slash = path.find('/'); slash != kNone; slash = path.find('/', slash + 1))
        if (const Rule* rule = LastMatch(path.substr(0, slash), true); rule && !rule->negated)
            return &rule->given;
    const Rule* rule = LastMatch(path, folder);
    return rule && !rule->negated ? &rule->given : nullptr;
}

}  // namespace sitemap
