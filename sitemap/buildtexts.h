// Texts fixed when the program is built (CMake options BRINDLE_HOME_PAGE_URL,
// BRINDLE_FOOTER_CREDIT_TITLE, BRINDLE_FOOTER_NOTICE, BRINDLE_FOOTER_SECOND_TITLE and
// BRINDLE_FOOTER_SECOND_TEXT). They go into the HTML sitemap's footer as they are.
#pragma once

#include <string_view>

namespace sitemap {

extern const std::string_view HomePageUrl;        // the maker's home page
extern const std::string_view FooterCreditTitle;  // title of the footer's credit link
extern const std::string_view FooterNotice;       // the notice after "&copy; "
extern const std::string_view FooterSecondTitle;  // title of the footer's second link
extern const std::string_view FooterSecondText;   // text of the footer's second link

}  // namespace sitemap
