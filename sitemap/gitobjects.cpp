/*
 * Turns the raw bytes of a commit into its tree id, parent ids and committer time. ReadCommit
 * takes the header lines in order and passes each hex id to ReadHexId. The committer line ends the
 * reading and is the one place that yields a result, so the tree and parent lines must come before
 * it.
 */
#include "sitemap/gitobjects.h"

#include "sitemap/textutil.h"

#include <algorithm>

namespace sitemap::git {

namespace {

// Takes the first 40 characters, two hex digits a byte, and ignores what follows them. On false,
// id may already be partly overwritten.
bool ReadHexId(std::string_view hex, ObjectId& id)
{
    if (hex.size() < 2 * id.size())
        return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const int high = HexDigitValue(hex[2 * i]);
        const int low = HexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        id[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

}  // namespace

std::optional<CommitFacts> ReadCommit(std::string_view data)
{
    CommitFacts facts;
    bool hasTree = false;
    // Header lines up to the first empty one; only tree, parent and committer matter here.
    while (!data.empty() && data.front() != '\n') {
        const std::size_t end = std::min(data.find('\n'), data.size());
        const std::string_view line = data.substr(0, end);
        // The last line may lack its newline; min keeps the removal within the data.
        data.remove_prefix(std::min(end + 1, data.size()));
        if (line.starts_with("tree ")) {
            hasTree = ReadHexId(line.substr(5), facts.tree);
        } else if (line.starts_with("parent ")) {
            if (!ReadHexId(line.substr(7), facts.parents.emplace_back()))
                return std::nullopt;
        } else if (line.starts_with("committer ")) {
            // "committer Name <mail> 1600000000 +0100": the time follows the mail's '>'.
            const std::size_t mailEnd = line.rfind('>');
            if (mailEnd == std::string_view::npos)
                return std::nullopt;
            std::size_t i = mailEnd + 1;
            while (i < line.size() && line[i] == ' ')
                ++i;
            const bool negative = i < line.size() && line[i] == '-';
            i += negative ? 1 : 0;
            std::int64_t time = 0;
            const std::size_t digits = i;
            // Eighteen digits always fit in 64 signed bits. The loop stops at the blank before the
            // zone, which is not needed: the seconds count in UTC.
            while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i - digits < 18)
                time = time * 10 + (line[i++] - '0');
            if (i == digits)
                return std::nullopt;
            facts.time = negative ? -time : time;
            // A missing or malformed tree line is refused here, through hasTree.
            return hasTree ? std::optional(std::move(facts)) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace sitemap::git
