// The common sitemap: an HTML page that links every row under its page title.
#pragma once

#include "sitemap/entryrules.h"
#include "sitemap/mapoptions.h"
#include "sitemap/mapwriter.h"
#include "sitemap/readahead.h"
#include "sitemap/run.h"

#include <memory>
#include <string>

namespace sitemap {

class CommonMapWriter : public MapWriter {
public:
    // Uses "header.html" and "footer.html" of programFolder when they exist.
    CommonMapWriter(RunValues values, std::string programFolder, const MapOptions& options = {});

    // The head (template or the built-in 27 lines titled with SiteTitle) and "<ul>".
    void Head(LineWriter& out) override;
    // One list line: the link is the base URL and the percent-encoded link path, HTML-escaped;
    // its text is the page's title as a browser shows it (TitleAsHtmlText), or the
    // HTML-escaped caption when the page has none. Rows that EntryRules leave out give no line.
    void Entry(LineWriter& out, const Row& row, const std::string& rowPath) override;
    // "</ul>" and the footer (template or the built-in 7 lines).
    void Tail(LineWriter& out) override;
    // Starts reading the pages of rows on helper threads, in the order Entry will want them.
    void Expect(std::span<const Row> rows) override;

    CommonMapWriter(const CommonMapWriter&) = delete;
    CommonMapWriter& operator=(const CommonMapWriter&) = delete;
    ~CommonMapWriter() override;

private:
    // What a row's line needs from its page: its link path (none: no line) and its title.
    struct Page {
        std::optional<std::string> link;
        std::string title;
    };
    Page ReadPage(const std::string& rowPath) const;

    RunValues values_;
    std::string programFolder_;
    EntryRules rules_;
    std::string escapedBaseUrl_;
    std::unique_ptr<ReadAhead<const Row*, Page>> readAhead_;  // over the rows given to Expect
};

// The title of siteFolder + "index.html" when that file exists, otherwise of
// siteFolder + "index.htm" (empty when that is missing too).
std::string SiteTitle(const std::string& siteFolder);

}  // namespace sitemap
