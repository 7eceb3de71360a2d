/*
 * Turns robots.txt text into a list of allow and disallow patterns and judges URL paths against
 * it. Parse keeps the patterns in normalised form, and Check normalises the path the same way
 * before trying the rules, because the matcher compares plain bytes.
 */
#include "sitemap/robotstxt.h"

#include "sitemap/textutil.h"
#include "sitemap/urlescape.h"

namespace sitemap {

namespace {

// One "key: value" line with its comment cut off; false for a line without a colon.
bool SplitLine(std::string_view line, std::string& key, std::string_view& value)
{
    line = line.substr(0, line.find('#'));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    key = AsciiLower(TrimBlanks(line.substr(0, colon)));
    value = TrimBlanks(line.substr(colon + 1));
    return true;
}

}  // namespace

bool RobotsPatternMatches(std::string_view pattern, std::string_view path)
{
    // Only a final "$" anchors; elsewhere it is an ordinary character.
    const bool anchored = !pattern.empty() && pattern.back() == '$';
    if (anchored)
        pattern.remove_suffix(1);
    // Greedy matching with one remembered star: each "*" run is tried at every later place.
    std::size_t p = 0, s = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (true) {
        if (p == pattern.size()) {
            if (!anchored || s == path.size())
                return true;
        } else if (pattern[p] == '*') {
            star = ++p;
            resume = s;
            continue;
        } else if (s < path.size() && pattern[p] == path[s]) {
            ++p;
            ++s;
            continue;
        }
        if (star == std::string_view::npos || resume >= path.size())
            return false;
        p = star;
        s = ++resume;
    }
}

RobotsTxt RobotsTxt::Parse(std::string_view text)
{
    RobotsTxt robots;
    bool inGroupStart = false;  // the last line was a user-agent line
    bool groupForAll = false;
    if (text.starts_with(kUtf8ByteOrderMark))
        text.remove_prefix(kUtf8ByteOrderMark.size());
    std::size_t at = 0;
    while (at <= text.size()) {
        // A CRLF gives an extra empty line, which has no colon and so leaves the group state
        // alone.
        const std::size_t stop = text.find_first_of("\r\n", at);
        const std::size_t end = stop == std::string_view::npos ? text.size() : stop;
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        std::string key;
        std::string_view value;
        if (!SplitLine(line, key, value))
            continue;
        if (key == "user-agent") {
            // Consecutive user-agent lines share a group, so "*" followed by another name still
            // counts as "*".
            if (!inGroupStart)
                groupForAll = false;
            inGroupStart = true;
            if (value == "*")
                groupForAll = true;
            continue;
        }
        inGroupStart = false;
        // An empty value must be dropped: as a pattern it would match every path, while a bare
        // "Disallow:" forbids nothing.
        if ((key == "allow" || key == "disallow") && groupForAll && !value.empty())
            robots.rules_.push_back({key == "allow", NormalisePercentEncoding(value), std::string(TrimBlanks(line.substr(0, line.find('#'))))});
    }
    return robots;
}

RobotsTxt::Verdict RobotsTxt::Check(std::string_view path) const
{
    const std::string normal = NormalisePercentEncoding(path);
    // The robots.txt itself is always allowed.
    if (normal == "/robots.txt")
        return {};
    const Rule* best = nullptr;
    for (const Rule& rule : rules_) {
        if (!RobotsPatternMatches(rule.pattern, normal))
            continue;
        // Length counts the bytes of the normalised pattern, "*" and "$" included: on "/a/b",
        // Allow "/a/b" (4) beats Disallow "/a" (2).
        if (!best || rule.pattern.size() > best->pattern.size() ||
            (rule.pattern.size() == best->pattern.size() && rule.allow && !best->allow))
            best = &rule;
    }
    if (!best)
        return {};
    return {best->allow, best->line};
}

}  // namespace sitemap
