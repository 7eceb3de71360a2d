// The part that the titles of a site's pages share, their ending (" | Site name",
// " - cppreference.com") or their beginning ("Site name - "), so that the tree map names the
// site once and lists each page by its own words.
#pragma once

#include <span>
#include <string_view>

namespace sitemap {

// The longest ending of the titles that begins at a separator (a blank, one of | - – — · : ::
// », a blank), leaves some text other than blanks before it in every title that has it, and
// is shared by at least two titles; every title must end with it, but for homeTitle (the site's
// home page, empty when it has none) and for titles that are the site's name alone (the ending
// without its separator), which are shown whole. Empty when there is no such ending. Titles are
// compared as the map shows them (TitleAsHtmlText); as a separator starts with a blank, the
// ending never begins inside a character or a reference.
std::string_view SharedTitleSuffix(std::span<const std::string_view> titles, std::string_view homeTitle = {});

// The same for the beginning: the longest one that ends with a separator ("Site name - ").
std::string_view SharedTitlePrefix(std::span<const std::string_view> titles, std::string_view homeTitle = {});

// The site's name a shared ending or beginning gives: it without its separator.
std::string_view SiteNameOfSuffix(std::string_view suffix);
std::string_view SiteNameOfPrefix(std::string_view prefix);

}  // namespace sitemap
