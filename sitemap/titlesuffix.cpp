#include "sitemap/titlesuffix.h"

#include <algorithm>

namespace sitemap {

namespace {

// The marks between two blanks that part a page's own words from the site's name.
constexpr std::string_view kSeparatorMarks[] = {"|", "::", ":", "-", "\xE2\x80\x93", "\xE2\x80\x94", "\xC2\xB7",
                                                "\xC2\xBB"};

// The length of the separator that starts at text[at], or 0 when none does.
std::size_t SeparatorAt(std::string_view text, std::size_t at)
{
    if (text[at] != ' ')
        return 0;
    const std::string_view rest = text.substr(at + 1);
    for (const std::string_view mark : kSeparatorMarks)
        if (rest.size() > mark.size() && rest.starts_with(mark) && rest[mark.size()] == ' ')
            return mark.size() + 2;
    return 0;
}

bool HasWords(std::string_view text)
{
    return text.find_first_not_of(' ') != std::string_view::npos;
}

// The shared part sought at the titles' end (a suffix) or at their start (a prefix).
struct Side {
    bool atStart;

    // Whether the title has the part and keeps words of its own beside it.
    bool Shares(std::string_view title, std::string_view part) const
    {
        if (title.size() <= part.size())
            return false;
        return atStart ? title.starts_with(part) && HasWords(title.substr(part.size()))
                       : title.ends_with(part) && HasWords(title.substr(0, title.size() - part.size()));
    }
};

std::string_view SharedTitlePart(std::span<const std::string_view> titles, std::string_view homeTitle, Side side)
{
    // A shared part is shared by a title longer than the site's name and so is a part of the
    // longest title.
    const auto longest = std::max_element(titles.begin(), titles.end(), [](std::string_view a, std::string_view b) {
        return a.size() < b.size();
    });
    if (longest == titles.end())
        return {};
    const std::string_view reference = *longest;
    // The separators of the reference, the longest part first.
    for (std::size_t step = 1; step < reference.size(); ++step) {
        const std::size_t at = side.atStart ? reference.size() - step : step;
        const std::size_t separator = SeparatorAt(reference, at);
        if (separator == 0)
            continue;
        const std::string_view part = side.atStart ? reference.substr(0, at + separator) : reference.substr(at);
        const std::string_view name = side.atStart ? part.substr(0, at) : part.substr(separator);
        if (!HasWords(name) || !side.Shares(reference, part))
            continue;
        std::size_t sharing = side.Shares(homeTitle, part) ? 1 : 0;
        const bool everyTitle = std::all_of(titles.begin(), titles.end(), [&](std::string_view title) {
            if (side.Shares(title, part)) {
                ++sharing;
                return true;
            }
            return title == name;
        });
        if (everyTitle && sharing >= 2)
            return part;
    }
    return {};
}

}  // namespace

std::string_view SharedTitleSuffix(std::span<const std::string_view> titles, std::string_view homeTitle)
{
    return SharedTitlePart(titles, homeTitle, Side{false});
}

std::string_view SharedTitlePrefix(std::span<const std::string_view> titles, std::string_view homeTitle)
{
    return SharedTitlePart(titles, homeTitle, Side{true});
}

std::string_view SiteNameOfSuffix(std::string_view suffix)
{
    const std::size_t separator = suffix.empty() ? 0 : SeparatorAt(suffix, 0);
    return suffix.substr(separator);
}

std::string_view SiteNameOfPrefix(std::string_view prefix)
{
    for (std::size_t at = prefix.size(); at-- > 0;)
        if (const std::size_t separator = SeparatorAt(prefix, at); separator != 0 && at + separator == prefix.size())
            return prefix.substr(0, at);
    return prefix;
}

}  // namespace sitemap
