/*
 * Writes the HTML sitemap in three steps: Head opens the page and the list, Entry adds one linked
 * line for a row that the entry rules let through, and Tail closes the list and the page. Head and
 * Tail prefer a template file and fall back on built-in text, while the list tags are written
 * either way.
 */
#include "sitemap/commonmap.h"

#include "sitemap/buildtexts.h"
#include "sitemap/htmltext.h"
#include "sitemap/linereader.h"
#include "sitemap/urlescape.h"


namespace sitemap {

namespace {

// Lines 3 to 27 of the built-in head; lines 1 and 2 carry the site title.
constexpr std::string_view kHeadAfterTitle[] = {
    R"(<meta http-equiv="Content-Type" content="text/html; charset=utf-8">)",
    R"(<style type="text/css">)",
    "body, p, div, input, select, td, th, h1, h2, h3, li {",
    "\tfont-family: Verdana, Tahoma, Arial, Helvetica, sans-serif;",
    "\tcolor: #000000;",
    "}",
    "h1 {",
    "\tfont-size: 20px;",
    "}",
    "p, li {",
    "\tfont-size: 10px;",
    "}",
    ".footer {",
    "\tdisplay: block;",
    "\ttext-align: center;",
    "\tcolor: #c4a25e;",
    "}",
    ".footerLink {",
    "\tcolor: #c4a25e;",
    "\tfont-weight: bold;",
    "}",
    "</style>",
    "</head>",
    "<body>",
    "<h1>Sitemap</h1>",
};

constexpr const char* kHeadTemplate = "header.html";
constexpr const char* kFooterTemplate = "footer.html";

}  // namespace

bool CopyTemplate(const std::string& path, LineWriter& out)
{
    // An empty template still returns true, so it gives an empty head or footer rather than the
    // built-in one.
    if (!IsExistingFile(path))
        return false;
    LineReader reader(path);
    std::string line;
    while (reader.ReadLine(line))
        out.WriteLine(line);
    return true;
}

void WriteBuiltInFooter(LineWriter& out)
{
    const std::string home(HomePageUrl);
    out.WriteLine("\t\t<p class=\"footer\">");
    out.WriteLine("\t\t\tThis sitemap has been produced by");
    out.WriteLine("\t\t\t<a class=\"footerLink\" href=\"" + home + "\" title=\"" + std::string(FooterCreditTitle) +
                  "\">");
    out.WriteLine("\t\t\tBrindle</a> &copy; " + std::string(FooterNotice) + "<br><a class=\"footerLink\" href=\"" +
                  home + "\" title=\"" + std::string(FooterSecondTitle) + "\">" + std::string(FooterSecondText) +
                  "</a>");
    out.WriteLine("\t\t</p>");
    out.WriteLine("\t</body>");
    out.WriteLine("</html>");
}

// The members set up after values_ read values_ and not the parameter, which has been moved from
// by then; this relies on values_ being declared before them in the class.
CommonMapWriter::CommonMapWriter(RunValues values, std::string programFolder, const MapOptions& options)
    : values_(std::move(values)),
      programFolder_(std::move(programFolder)),
      lineEnd_(LineEndOf(options.style)),
      rules_(options, values_.baseUrl, values_.siteFolder),
      escapedBaseUrl_(HtmlEscape(values_.baseUrl))
{
}

void CommonMapWriter::Head(LineWriter& out)
{
    // Set before the first line goes out, so that it holds for the head too.
    out.SetLineEnd(lineEnd_);
    // The file name is joined on with no separator, so programFolder_ must already end with one.
    if (!CopyTemplate(programFolder_ + kHeadTemplate, out)) {
        out.WriteLine("<html><head>");
        out.WriteLine("<title>" + TitleAsHtmlText(SiteTitle(values_.siteFolder)) + " Site Map</title>");
        for (auto line : kHeadAfterTitle)
            out.WriteLine(line);
    }
    out.WriteLine("<ul>");
}

void CommonMapWriter::Entry(LineWriter& out, const Row& row, const std::string& rowPath, const PageFacts& facts)
{
    const std::optional<std::string_view> link = rules_.Link(rowPath, facts);
    // The claim comes only after the rules have given a link, so a row they leave out takes no URL
    // from a later one.
    if (!link || !rules_.Claim(*link, rowPath))
        return;
    line_.assign("<li>");
    AppendMapAnchor(line_, escapedBaseUrl_, *link, row, facts);
    line_ += "</li>";
    out.WriteLine(line_);
}

void AppendMapAnchor(std::string& out, std::string_view escapedBaseUrl, std::string_view link, const Row& row,
                     const PageFacts& facts)
{
    out += "<a href=\"";
    // Escaped once already in the constructor; escaping it again here would turn "&amp;" into
    // "&amp;amp;".
    out += escapedBaseUrl;
    AppendEncodedPath(out, link, UrlMarkup::Html);
    out += "\">";
    if (facts.mapTitle.empty())
        AppendHtmlEscaped(out, row.caption);
    else
        AppendTitleAsHtmlText(out, facts.mapTitle);
    out += "</a>";
}

std::vector<std::string> CommonMapWriter::Warnings() const
{
    return rules_.Warnings();
}

void CommonMapWriter::Tail(LineWriter& out)
{
    out.WriteLine("</ul>");
    if (!CopyTemplate(programFolder_ + kFooterTemplate, out))
        WriteBuiltInFooter(out);
}

std::string SiteTitle(const std::string& siteFolder)
{
    // The path to index.htm is handed on unchecked. When that file is missing too the title is
    // empty, and Head writes just " Site Map".
    const std::string html = siteFolder + "index.html";
    return ReadPageFacts(IsExistingFile(html) ? html : siteFolder + "index.htm").mapTitle;
}

}  // namespace sitemap
