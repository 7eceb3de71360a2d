// One reading of a page for everything the maps learn from it: its title and what its head
// says to search engines. The writers are handed these facts; none of them opens a page.
#pragma once

#include "sitemap/languagelinks.h"

#include <optional>
#include <string>

namespace sitemap {

struct PageFacts {
    // The text of the page's first title element, as TitleSearch finds it; empty when the page
    // has none, or the element is empty or never closed.
    std::string title;
    // A robots meta tag in the head says noindex (HeadSaysNoindex).
    bool robotsNoindex = false;
    // The head's canonical link and refresh target (HeadFacts), as the page writes them.
    std::string canonical;
    std::string refreshUrl;
    // The head's generator meta tag names Brindle (HeadFacts::madeByBrindle).
    bool madeByBrindle = false;
    // The title as the HTML map shows it: in UTF-8, read in the page's own encoding
    // (TitleInUtf8), references still as the page holds them. Empty when the page has none, and
    // for a .php page whose title holds "<?": code only the server runs is no title.
    std::string mapTitle;
    // <html lang> and the language versions the head names (ReadLanguageLinks).
    LanguageLinks languageLinks;
};

// Opens the page once (at any depth: sysio::PathSteps) and reads its head (HeadReader: up to
// its "</head" or "<body" tag, at most PageScan::kMaxHeadBytes) and on up to the end of its
// first title element (to the page's end when it has none); a page with a UTF-16 byte-order
// mark is read in UTF-8. Empty facts when the file is missing or is no regular file (a FIFO is
// never read, a device at most one piece); FileError when it exists but cannot be opened or read.
PageFacts ReadPageFacts(const std::string& path);

struct WholePage {
    PageFacts facts;          // as ReadPageFacts gives them
    std::string contentHash;  // ContentHash of all the page's bytes
};

// Reads the whole page once, in large pieces, for its facts and its content hash together.
// Nothing when the file is missing. FileError when it cannot be read, and when it is no regular
// file: a folder (EISDIR), or a FIFO, socket or device, which the error's action names
// ("Cannot read the FIFO", ENOTSUP).
std::optional<WholePage> ReadWholePage(const std::string& path);

}  // namespace sitemap
