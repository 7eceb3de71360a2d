// The common sitemap: an HTML page that links every row under its page title.
#pragma once

#include "sitemap/entryrules.h"
#include "sitemap/mapoptions.h"
#include "sitemap/mapwriter.h"
#include "sitemap/run.h"

#include <string>
#include <string_view>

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
    void Entry(LineWriter& out, const Row& row, const std::string& rowPath, const PageFacts& facts) override;
    // "</ul>" and the footer (template or the built-in 7 lines).
    void Tail(LineWriter& out) override;
    // Every page, for its title: the site folder.
    std::string PagesToRead() const override { return values_.siteFolder; }
    // What the rules noticed.
    std::vector<std::string> Warnings() const override;

private:
    RunValues values_;
    std::string programFolder_;
    std::string_view lineEnd_;
    EntryRules rules_;
    std::string escapedBaseUrl_;
    std::string line_;  // Entry's, used again for every row
};

// Appends a row's link as the HTML maps show it: <a href="escapedBaseUrl + the link path,
// percent-encoded and HTML-escaped">the page's title (TitleAsHtmlText), or the HTML-escaped
// caption when the page has none</a>.
void AppendMapAnchor(std::string& out, std::string_view escapedBaseUrl, std::string_view link, const Row& row,
                     const PageFacts& facts);

// Copies the template's lines; false when there is no such file.
bool CopyTemplate(const std::string& path, LineWriter& out);

// The built-in footer of the HTML maps: the maker's credit, then the page's end.
void WriteBuiltInFooter(LineWriter& out);

// The title (as the map shows it: PageFacts::mapTitle) of siteFolder + "index.html" when that
// file exists, otherwise of siteFolder + "index.htm" (empty when that is missing too).
std::string SiteTitle(const std::string& siteFolder);

}  // namespace sitemap
