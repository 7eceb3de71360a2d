// Fuzzes the robots.txt reader and its matcher: any file is read without a fault, the matcher
// agrees with a plain table-filling one, and the verdicts keep the rules that hold for any file.
#include "tests/fuzz/fuzzcheck.h"

#include "sitemap/robotstxt.h"
#include "sitemap/textutil.h"
#include "sitemap/urlescape.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using fuzz::Require;
using sitemap::RobotsTxt;

// The same question as RobotsPatternMatches, answered by filling the table of which pattern
// prefix matches which path prefix: slow, and too plain to be wrong. Left out of the coverage
// the fuzzer steers by, which would only slow it: the fuzzer explores the project's matcher.
__attribute__((no_sanitize("coverage"))) bool PlainPatternMatches(std::string_view pattern, std::string_view path)
{
    const bool anchored = !pattern.empty() && pattern.back() == '$';
    if (anchored)
        pattern.remove_suffix(1);
    // row[s]: the pattern's first p characters match the path's first s.
    std::vector<char> row(path.size() + 1, 0), next(path.size() + 1, 0);
    row[0] = 1;
    for (const char c : pattern) {
        for (std::size_t s = 0; s <= path.size(); ++s) {
            if (c == '*')
                next[s] = row[s] || (s > 0 && next[s - 1]);
            else
                next[s] = s > 0 && row[s - 1] && path[s - 1] == c;
        }
        row.swap(next);
    }
    if (anchored)
        return row[path.size()];
    for (const char matched : row)
        if (matched)
            return true;
    return false;
}

bool SameVerdict(const RobotsTxt::Verdict& a, const RobotsTxt::Verdict& b)
{
    return a.allowed == b.allowed && a.line == b.line;
}

// The paths to ask about: a few of every site, and each value of the file's first ten lines as
// it is, a little longer and cut in half, so that the rules' own patterns are tried against paths
// near them. The bounds keep the plain matcher quick.
std::vector<std::string> PathsToAsk(std::string_view text)
{
    std::vector<std::string> paths = {"/", "/index.html", "/a/b.gif", "/robots.txt", "", "/%7Ea/%e3%83%84?q=1"};
    std::size_t at = 0;
    for (int lines = 0; at < text.size() && lines < 10; ++lines) {
        const std::size_t stop = text.find_first_of("\r\n", at);
        const std::size_t end = stop == std::string_view::npos ? text.size() : stop;
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view value = sitemap::TrimBlanks(line.substr(colon + 1)).substr(0, 100);
        paths.emplace_back(value);
        paths.push_back(std::string(value) + "x");
        paths.emplace_back(value.substr(0, value.size() / 2));
    }
    return paths;
}

std::string Replaced(std::string_view text, char from, std::string_view to)
{
    std::string out;
    for (const char c : text)
        if (c == from)
            out += to;
        else
            out += c;
    return out;
}

// Every line of the text as an Allow rule of the group for every crawler, after the two that
// allow every path.
std::string AllowEveryLine(std::string_view text)
{
    return "User-agent: *\nAllow: /\nAllow: *\nAllow: " + Replaced(Replaced(text, '\r', "\n"), '\n', "\nAllow: ");
}

// A rule naming a path (no wildcard, no comment) decides that path and the paths below it, an
// Allow of it beside winning the tie.
void CheckRuleOfOnePath(const std::string& path)
{
    if (path.empty() || path.find_first_of("#*$") != std::string::npos ||
        sitemap::NormalisePercentEncoding(path) == "/robots.txt")
        return;
    const RobotsTxt disallow = RobotsTxt::Parse("User-agent: *\nDisallow: " + path);
    Require(!disallow.Check(path).allowed, "a Disallow of a path disallows it");
    Require(!disallow.Check(path + "/more").allowed, "a Disallow of a path disallows the paths below it");
    const RobotsTxt tie = RobotsTxt::Parse("User-agent: *\nDisallow: " + path + "\nAllow: " + path);
    Require(tie.Check(path).allowed, "an Allow wins a tie");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::TextOf(data, size);
    const RobotsTxt robots = RobotsTxt::Parse(text);
    // Lines ended by CR LF, or a first group for some other crawler, are the same file.
    const RobotsTxt crlf = RobotsTxt::Parse(Replaced(text, '\n', "\r\n"));
    // A byte order mark belongs to the file's start, before the group put first.
    const std::string_view body = text.starts_with(sitemap::kUtf8ByteOrderMark)
                                      ? text.substr(sitemap::kUtf8ByteOrderMark.size())
                                      : text;
    const RobotsTxt otherFirst = RobotsTxt::Parse("User-agent: otherbot\n" + std::string(body));
    const RobotsTxt allowing = RobotsTxt::Parse(AllowEveryLine(text));

    const std::vector<std::string> paths = PathsToAsk(text);
    for (const std::string& path : paths) {
        const RobotsTxt::Verdict verdict = robots.Check(path);
        Require(SameVerdict(verdict, robots.Check(path)), "a path asked twice gets one verdict");
        // Normalising twice can differ after a stray "%" ("%1%61" gives "%1a", then "%1A"), so
        // the normal spelling is asked about only where it is normal.
        const std::string normal = sitemap::NormalisePercentEncoding(path);
        if (sitemap::NormalisePercentEncoding(normal) == normal)
            Require(SameVerdict(verdict, robots.Check(normal)), "a path and its normal spelling get one verdict");
        Require(SameVerdict(verdict, crlf.Check(path)), "CR LF line ends read as LF");
        Require(SameVerdict(verdict, otherFirst.Check(path)), "another crawler's group does not count");
        if (verdict.line.empty()) {
            Require(verdict.allowed, "a path no rule matches is allowed");
        } else {
            const std::string line = sitemap::AsciiLower(verdict.line);
            Require(line.starts_with(verdict.allowed ? "allow" : "disallow"), "the deciding line is a rule of its kind");
        }
        Require(allowing.Check(path).allowed, "Allow rules alone allow everything");
        CheckRuleOfOnePath(path);
    }
    Require(robots.Check("/robots.txt").allowed, "the robots.txt itself is allowed");

    // The matcher against the plain one, for the file's values as patterns and paths.
    std::vector<std::string> normalPaths;
    for (const std::string& path : paths)
        normalPaths.push_back(sitemap::NormalisePercentEncoding(path));
    for (const std::string& pattern : normalPaths)
        for (const std::string& path : normalPaths)
            Require(sitemap::RobotsPatternMatches(pattern, path) == PlainPatternMatches(pattern, path),
                    "the matcher agrees with the plain one");
    return 0;
}
