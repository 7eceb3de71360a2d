#include "sitemap/treemap.h"

#include "sitemap/commonmap.h"
#include "sitemap/hreflangentries.h"
#include "sitemap/htmltext.h"
#include "sitemap/linereader.h"
#include "sitemap/urlescape.h"

namespace sitemap {

namespace {

constexpr std::string_view kStyle[] = {
    "<style>",
    "body {",
    "\tmargin: 0 auto;",
    "\tmax-width: 60rem;",
    "\tpadding: 1rem 1.25rem 2rem;",
    "\tfont-family: system-ui, -apple-system, \"Segoe UI\", Roboto, Arial, sans-serif;",
    "\tfont-size: 1rem;",
    "\tline-height: 1.5;",
    "\tcolor: #1f1f1f;",
    "\tbackground: #ffffff;",
    "}",
    "h1 {",
    "\tfont-size: 1.6rem;",
    "\tmargin: 0.5rem 0 1rem;",
    "}",
    "ul.tree, ul.tree ul {",
    "\tlist-style: none;",
    "\tmargin: 0;",
    "}",
    "ul.tree {",
    "\tpadding: 0;",
    "}",
    "ul.tree ul {",
    "\tmargin-left: 0.35rem;",
    "\tpadding-left: 1rem;",
    "\tborder-left: 1px solid #c8c8c8;",
    "}",
    "ul.tree li {",
    "\tmargin: 0.15rem 0;",
    "\toverflow-wrap: anywhere;",
    "}",
    ".folder > .heading, .folder > details > summary {",
    "\tfont-weight: bold;",
    "}",
    "summary {",
    "\tcursor: pointer;",
    "}",
    "a {",
    "\tcolor: #0b57d0;",
    "\ttext-decoration: none;",
    "}",
    "a:hover, a:focus {",
    "\ttext-decoration: underline;",
    "}",
    ".footer {",
    "\tdisplay: block;",
    "\tmargin-top: 2rem;",
    "\ttext-align: center;",
    "\tfont-size: 0.85rem;",
    "\tcolor: #7a5f24;",
    "}",
    ".footerLink {",
    "\tcolor: #7a5f24;",
    "\tfont-weight: bold;",
    "}",
    "@media (max-width: 40rem) {",
    "\tbody { padding: 0.75rem 0.75rem 1.5rem; }",
    "\tul.tree ul { padding-left: 0.7rem; }",
    "\tul.tree li { margin: 0.35rem 0; }",
    "}",
    "</style>",
};

// Names that make a page its folder's index page, as clean URLs know them.
bool IsIndexPage(std::string_view caption)
{
    return caption == "index.html" || caption == "index.htm" || caption == "index.php";
}

}  // namespace

TreeMapWriter::TreeMapWriter(RunValues values, std::string programFolder, const MapOptions& options)
    : values_(std::move(values)),
      programFolder_(std::move(programFolder)),
      rules_(options, values_.baseUrl),
      escapedBaseUrl_(HtmlEscape(values_.baseUrl)),
      folders_(1)
{
    folderIndex_.emplace("", 0);
}

void TreeMapWriter::Head(LineWriter& out)
{
    if (CopyTemplate(programFolder_ + "header.html", out))
        return;
    const std::string html = values_.siteFolder + "index.html";
    const PageFacts index = ReadPageFacts(IsExistingFile(html) ? html : values_.siteFolder + "index.htm");
    const std::string& language = index.languageLinks.language;
    out.WriteLine("<!DOCTYPE html>");
    out.WriteLine(IsHreflangValue(language) ? "<html lang=\"" + language + "\">" : std::string("<html>"));
    out.WriteLine("<head>");
    out.WriteLine("<meta charset=\"utf-8\">");
    out.WriteLine("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    out.WriteLine("<title>" + TitleAsHtmlText(index.mapTitle) + " Site Map</title>");
    for (const std::string_view line : kStyle)
        out.WriteLine(line);
    out.WriteLine("</head>");
    out.WriteLine("<body>");
    out.WriteLine("<h1>Sitemap</h1>");
}

std::size_t TreeMapWriter::FolderOf(const std::string& relativeFolder)
{
    if (const auto found = folderIndex_.find(relativeFolder); found != folderIndex_.end())
        return found->second;
    const std::size_t slash = relativeFolder.rfind('/');
    const std::size_t parent = FolderOf(slash == std::string::npos ? std::string() : relativeFolder.substr(0, slash));
    const std::size_t index = folders_.size();
    folders_.push_back(Folder{HtmlEscape(slash == std::string::npos ? relativeFolder : relativeFolder.substr(slash + 1)),
                              std::nullopt, {}, 0});
    folders_[parent].children.push_back({true, index});
    folderIndex_.emplace(relativeFolder, index);
    return index;
}

void TreeMapWriter::Entry(LineWriter&, const Row& row, const std::string& rowPath, const PageFacts& facts)
{
    const std::optional<std::string_view> link = rules_.Link(rowPath, facts);
    if (!link || !rules_.Claim(*link, rowPath))
        return;
    const std::size_t index = links_.size();
    std::string anchor;
    AppendMapAnchor(anchor, escapedBaseUrl_, *link, row, facts);
    links_.push_back({std::move(anchor)});
    const std::size_t folderIndex = FolderOf(row.relativeFolder);
    Folder& folder = folders_[folderIndex];
    if (folderIndex != 0 && !folder.heading && IsIndexPage(row.caption)) {
        folder.heading = index;
        return;
    }
    folder.children.push_back({false, index});
    ++folder.pages;
}

void TreeMapWriter::WriteFolderItems(LineWriter& out, const Folder& folder, const std::string& indent) const
{
    for (const Child& child : folder.children) {
        if (!child.folder) {
            out.WriteLine(indent + "<li>" + links_[child.index].html + "</li>");
            continue;
        }
        const Folder& sub = folders_[child.index];
        const std::string heading = sub.heading ? links_[*sub.heading].html : sub.name;
        const bool fold = sub.pages > kFoldAbove;
        out.WriteLine(indent + "<li class=\"folder\">");
        if (fold)
            out.WriteLine(indent + "<details><summary>" + heading + "</summary>");
        else
            out.WriteLine(indent + "<span class=\"heading\">" + heading + "</span>");
        if (!sub.children.empty()) {
            out.WriteLine(indent + "<ul>");
            WriteFolderItems(out, sub, indent + "\t");
            out.WriteLine(indent + "</ul>");
        }
        if (fold)
            out.WriteLine(indent + "</details>");
        out.WriteLine(indent + "</li>");
    }
}

void TreeMapWriter::Tail(LineWriter& out)
{
    out.WriteLine("<ul class=\"tree\">");
    WriteFolderItems(out, folders_[0], "");
    out.WriteLine("</ul>");
    if (!CopyTemplate(programFolder_ + "footer.html", out))
        WriteBuiltInFooter(out);
}

}  // namespace sitemap
