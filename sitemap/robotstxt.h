// A site's robots.txt as crawlers that follow RFC 9309 read it, for the group that names every
// crawler ("User-agent: *"): which URL paths it allows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sitemap {

// What some editors put before a robots.txt's first line; crawlers read past it.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

class RobotsTxt {
public:
    // Reads the rules of every group for "*" (user-agent names compared case-blind, several
    // user-agent lines may open one group, groups for "*" taken together). Lines that are no
    // "key: value" and keys other than user-agent, allow and disallow are passed over; a leading
    // UTF-8 byte order mark is no part of the first line.
    static RobotsTxt Parse(std::string_view text);

    struct Verdict {
        bool allowed = true;
        // The line of the rule that decided, as the file writes it (blanks cut); empty when no
        // rule matched.
        std::string line;
    };

    // The verdict for a URL path ("/docs/a.html", with its query if any), percent-encoded or
    // not: the matching rule with the longest pattern wins, Allow on a tie; "*" in a pattern
    // stands for any run of characters, a final "$" for the path's end. Paths and patterns are
    // compared with their percent-encoding normalised (NormalisePercentEncoding).
    Verdict Check(std::string_view path) const;

    bool Empty() const { return rules_.empty(); }

private:
    struct Rule {
        bool allow = false;
        std::string pattern;  // normalised
        std::string line;
    };
    std::vector<Rule> rules_;
};

// Whether the pattern (normalised) matches the path (normalised) from its start.
bool RobotsPatternMatches(std::string_view pattern, std::string_view path);

}  // namespace sitemap
