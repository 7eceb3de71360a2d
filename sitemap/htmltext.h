// Text taken from a page into the HTML map: its character references read as a browser reads
// them, and nothing of its markup carried over.
#pragma once

#include <string>
#include <string_view>

namespace sitemap {

// The UTF-8 text with every character reference replaced by what it stands for: "&amp;",
// "&eacute;", legacy names without ";" ("&copy"), "&#233;" and "&#xE9;". Numbers that name no
// character give U+FFFD, and 0x80 to 0x9F the windows-1252 letters, as browsers read them. An
// "&" that starts no reference stays.
std::string DecodeCharacterReferences(std::string_view text);

// A page's title as the HTML map writes it: references decoded, every control byte (NUL
// included) a space, and & < > " escaped, so that the map shows what the page's tab shows and
// no markup of a page gets into the map.
std::string TitleAsHtmlText(std::string_view title);
// The same appended to out; a title with no reference and no control byte is escaped on the way.
void AppendTitleAsHtmlText(std::string& out, std::string_view title);

}  // namespace sitemap
