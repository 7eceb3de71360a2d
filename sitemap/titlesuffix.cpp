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

// Whether the title ends with the suffix and keeps words of its own before it.
bool Shares(std::string_view title, std::string_view suffix)
{
    return title.size() > suffix.size() && title.ends_with(suffix) &&
           HasWords(title.substr(0, title.size() - suffix.size()));
}

}  // namespace

std::string_view SharedTitleSuffix(std::span<const std::string_view> titles, std::string_view homeTitle)
{
    // A shared ending is shared by a title longer than the site's name and so is an ending of
    // the longest title.
    const auto longest = std::max_element(titles.begin(), titles.end(), [](std::string_view a, std::string_view b) {
        return a.size() < b.size();
    });
    if (longest == titles.end())
        return {};
    const std::string_view reference = *longest;
    for (std::size_t at = 1; at < reference.size(); ++at) {
        const std::size_t separator = SeparatorAt(reference, at);
        if (separator == 0 || !HasWords(reference.substr(0, at)))
            continue;
        const std::string_view suffix = reference.substr(at);
        const std::string_view name = suffix.substr(separator);
        if (!HasWords(name))
            continue;
        std::size_t sharing = Shares(homeTitle, suffix) ? 1 : 0;
        const bool everyTitle = std::all_of(titles.begin(), titles.end(), [&](std::string_view title) {
            if (Shares(title, suffix)) {
                ++sharing;
                return true;
            }
            return title == name;
        });
        if (everyTitle && sharing >= 2)
            return suffix;
    }
    return {};
}

std::string_view SiteNameOfSuffix(std::string_view suffix)
{
    const std::size_t separator = suffix.empty() ? 0 : SeparatorAt(suffix, 0);
    return suffix.substr(separator);
}

}  // namespace sitemap
