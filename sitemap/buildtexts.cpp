/*
 * Binds each footer text to a macro supplied by the build, so other code needs only the declared
 * constants.
 */
#include "sitemap/buildtexts.h"

namespace sitemap {

const std::string_view HomePageUrl = BRINDLE_HOME_PAGE_URL;
const std::string_view FooterCreditTitle = BRINDLE_FOOTER_CREDIT_TITLE;
const std::string_view FooterNotice = BRINDLE_FOOTER_NOTICE;
const std::string_view FooterSecondTitle = BRINDLE_FOOTER_SECOND_TITLE;
const std::string_view FooterSecondText = BRINDLE_FOOTER_SECOND_TEXT;

}  // namespace sitemap
