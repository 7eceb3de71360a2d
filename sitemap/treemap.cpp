/*
 * Builds the folder-tree map in two phases. Entry only stores: an accepted row becomes a link in
 * links_ and is hung by index under its folder in folders_, while nothing goes to the output
 * before Tail, because the shared title part, the order and the folding depend on the whole set of
 * rows. Tail settles shared_ first, since WriteHead and the ShownText behind each link read it,
 * and then ItemsOf turns one folder at a time into sorted items that WriteItems prints from a
 * stack of open lists. Head has to run before Tail for the language and the fallback title to be
 * there. The tables refer to each other by index, as both vectors may move their elements while
 * rows still arrive.
 */
#include "sitemap/treemap.h"

#include "sitemap/commonmap.h"
#include "sitemap/hreflangentries.h"
#include "sitemap/htmltext.h"
#include "sitemap/linereader.h"
#include "sitemap/titleorder.h"
#include "sitemap/titlesuffix.h"
#include "sitemap/urlescape.h"

#include <cstdint>

#include <algorithm>

namespace sitemap {

namespace {

// One entry per line without its line end, so that WriteLine can add the one the map style asks
// for. The class names where, home, folder, heading and tree are the ones AppendLink, WriteItems
// and Tail put into the markup; rename them together.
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
    "\toverflow-wrap: anywhere;",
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
    "}",
    ".folder > .heading, .folder > details > summary, .home {",
    "\tfont-weight: bold;",
    "}",
    ".where {",
    "\tcolor: #5f6368;",
    "\tfont-size: 0.875em;",
    "\tfont-weight: normal;",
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

// UrlLastPart and Text cut a link's html by the lengths of these two marks, so they have to match
// what AppendMapAnchor writes around the URL and the text.
constexpr std::string_view kAnchorStart = "<a href=\"";
constexpr std::string_view kAnchorEnd = "</a>";

// The host (and port) of an absolute URL.
std::string_view HostOf(std::string_view url)
{
    const std::size_t start = url.find("://");
    const std::string_view rest = start == std::string_view::npos ? url : url.substr(start + 3);
    return rest.substr(0, rest.find('/'));
}

}  // namespace

// One line of a folder's list as Tail writes it: a page, or a subfolder with its heading.
struct TreeMapWriter::Item {
    // At least one of link and folder is set: a page has a link, a folder without an index page
    // has a folder, and a folder with both an index page and children has the two. WriteItems
    // relies on this when it follows link for an item without a folder.
    const Link* link = nullptr;      // the page, or the folder's index page
    const Folder* folder = nullptr;  // the folder listed (the last of a joined chain); null for a page
    std::string path;                // the folder's name or joined path, HTML-escaped
    std::u32string key;              // the order within the list (TitleOrderKey of its text)
    bool alike = false;              // another item of the list shows the same text
};

// The members after values_ read values_ and not the parameter, which has been moved from by then;
// this needs values_ to stay declared before them. folders_ starts with one element so that index
// 0, the site folder, exists before the first row and matches the first step in path_.
TreeMapWriter::TreeMapWriter(RunValues values, std::string programFolder, const MapOptions& options)
    : values_(std::move(values)),
      programFolder_(std::move(programFolder)),
      style_(options.style),
      lineEnd_(LineEndOf(options.style)),
      rules_(options, values_.baseUrl, values_.siteFolder),
      escapedBaseUrl_(HtmlEscape(values_.baseUrl)),
      folders_(1)
{
}

void TreeMapWriter::Head(LineWriter&)
{
    // A header template takes the place of the built-in head, the one user of language_ and
    // indexTitle_, so reading the index page would be wasted.
    if (IsExistingFile(programFolder_ + "header.html"))
        return;
    const std::string html = values_.siteFolder + "index.html";
    const PageFacts index = ReadPageFacts(IsExistingFile(html) ? html : values_.siteFolder + "index.htm");
    // Set before the refresh test, so even a stub that forwards the reader still gives the map its
    // language.
    language_ = index.languageLinks.language;
    // A stub that sends the reader on (a language's home, say) is titled by its target, if at all.
    if (index.refreshUrl.empty())
        indexTitle_ = TitleAsHtmlText(index.mapTitle);
}

void TreeMapWriter::WriteHead(LineWriter& out) const
{
    if (CopyTemplate(programFolder_ + "header.html", out))
        return;
    // Reads shared_ and sharedAtStart_, so Tail must have settled both before it calls this.
    const std::string siteName(sharedAtStart_ ? SiteNameOfPrefix(shared_) : SiteNameOfSuffix(shared_));
    out.WriteLine("<!DOCTYPE html>");
    // The page's own lang value goes into the markup unescaped, hence the check; a value that
    // fails it leaves the attribute out.
    out.WriteLine(IsHreflangValue(language_) ? "<html lang=\"" + language_ + "\">" : std::string("<html>"));
    out.WriteLine("<head>");
    out.WriteLine("<meta charset=\"utf-8\">");
    out.WriteLine("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    out.WriteLine("<meta name=\"generator\" content=\"Brindle\">");
    // The site name and the index title come from texts that are HTML already, and escaping them
    // again would show "&amp;amp;" for an ampersand. The host comes from the raw base URL and does
    // need HtmlEscape.
    if (!siteName.empty())
        out.WriteLine("<title>Sitemap: " + siteName + "</title>");
    else if (!indexTitle_.empty())
        out.WriteLine("<title>" + indexTitle_ + " Site Map</title>");
    else
        out.WriteLine("<title>Sitemap: " + HtmlEscape(HostOf(values_.baseUrl)) + "</title>");
    for (const std::string_view line : kStyle)
        out.WriteLine(line);
    out.WriteLine("</head>");
    out.WriteLine("<body>");
    out.WriteLine(siteName.empty() ? std::string("<h1>Sitemap</h1>") : "<h1>Sitemap: " + siteName + "</h1>");
}

std::size_t TreeMapWriter::ChildFolder(std::size_t parent, std::string_view name)
{
    // The name holds no slash, as FolderOf cuts the path at each one, so the first slash of the
    // key ends the parent's number and two different folders can't share a key.
    std::string key = std::to_string(parent);
    key += '/';
    key += name;
    // The index stored for a new folder is the one the push_back below is about to fill, so
    // nothing may be added to folders_ in between.
    const auto [found, added] = folderIndex_.try_emplace(std::move(key), folders_.size());
    if (added) {
        folders_.push_back(Folder{HtmlEscape(name), std::nullopt, {}});
        // The parent is looked up by index only now, because the push_back above may have moved
        // the whole vector.
        folders_[parent].children.push_back({true, found->second});
    }
    return found->second;
}

std::size_t TreeMapWriter::FolderOf(const std::string& relativeFolder)
{
    // Holds for the first row too: lastFolder_ starts empty and path_ starts with the site folder,
    // so a row in the site folder gets index 0.
    if (relativeFolder == lastFolder_)
        return path_.back().folder;
    // Rows come folder by folder in walk order: the folders the path shares with the last row's
    // stay, and only the rest is looked up, so a tree of any depth costs no more per level.
    const std::size_t common = static_cast<std::size_t>(
        std::mismatch(relativeFolder.begin(), relativeFolder.end(), lastFolder_.begin(), lastFolder_.end()).first -
        relativeFolder.begin());
    // The first step, the site folder, is never dropped, so path_.back() stays valid below.
    while (path_.size() > 1) {
        const std::size_t end = path_.back().end;
        // The second test makes sure a whole name matched: going from "docs" to "docs2", common
        // and end are both 4, but the next character is "2" and the step has to go. As end is at
        // most common, the index stays within relativeFolder.
        if (end <= common && (end == relativeFolder.size() || relativeFolder[end] == '/'))
            break;
        path_.pop_back();
    }
    std::size_t folder = path_.back().folder;
    // Below the site folder a slash follows the last kept name and is stepped over; at the top no
    // slash comes first. When the new folder is an ancestor of the last one, this lands past its
    // end and the loop doesn't run.
    std::size_t at = path_.size() > 1 ? path_.back().end + 1 : 0;
    while (at < relativeFolder.size()) {
        const std::size_t slash = std::min(relativeFolder.find('/', at), relativeFolder.size());
        folder = ChildFolder(folder, std::string_view(relativeFolder).substr(at, slash - at));
        path_.push_back({folder, slash});
        at = slash + 1;
    }
    lastFolder_ = relativeFolder;
    return folder;
}

void TreeMapWriter::Entry(LineWriter&, const Row& row, const std::string& rowPath, const PageFacts& facts)
{
    const std::optional<std::string_view> link = rules_.Link(rowPath, facts);
    // A row turned away here returns before FolderOf, so it leaves no empty folder in the tree.
    if (!link || !rules_.Claim(*link, rowPath))
        return;
    const std::size_t index = links_.size();
    Link taken;
    AppendMapAnchor(taken.html, escapedBaseUrl_, *link, row, facts);
    // The first quote followed by ">" closes the href, and the text starts two characters after
    // it. UrlLastPart steps back over the same two.
    taken.textBegin = static_cast<std::uint32_t>(taken.html.find("\">") + 2);
    taken.titled = !facts.mapTitle.empty();
    taken.forwards = !facts.refreshUrl.empty();
    links_.push_back(std::move(taken));
    const std::size_t folderIndex = FolderOf(row.relativeFolder);
    // The reference is taken after FolderOf, which may grow folders_ and would leave an earlier
    // one dangling.
    Folder& folder = folders_[folderIndex];
    // The first index page claimed for a folder heads it; a further one, say index.htm beside
    // index.html, is listed as an ordinary page.
    if (!folder.heading && IsFolderIndexPage(rowPath, style_, values_.siteFolder)) {
        folder.heading = index;
        return;
    }
    folder.children.push_back({false, index});
}

std::string_view TreeMapWriter::Text(const Link& link) const
{
    // The view points into link.html, so it holds only as long as links_ doesn't change. Tail
    // meets this, as it runs after the last row.
    return std::string_view(link.html).substr(link.textBegin, link.html.size() - link.textBegin - kAnchorEnd.size());
}

std::string_view TreeMapWriter::ShownText(const Link& link) const
{
    const std::string_view text = Text(link);
    // With " | Site name" shared, "Install | Site name" is shown as "Install". Links that show a
    // file name are left alone, and so is a title no longer than the shared part.
    if (!link.titled || shared_.empty() || text.size() <= shared_.size() ||
        !(sharedAtStart_ ? text.starts_with(shared_) : text.ends_with(shared_)))
        return text;
    const std::string_view own = sharedAtStart_ ? text.substr(shared_.size()) : text.substr(0, text.size() - shared_.size());
    // A title with nothing but blanks left would give a link nobody can see or click, so it is
    // shown whole.
    return own.find_first_not_of(' ') == std::string_view::npos ? text : own;
}

std::string_view TreeMapWriter::UrlLastPart(const Link& link) const
{
    // The URL is cut out of the escaped html, so the base is measured in its escaped form too.
    // What is returned is still escaped and can go into the markup as it is.
    const std::size_t hrefBegin = kAnchorStart.size() + escapedBaseUrl_.size();
    std::string_view path = std::string_view(link.html).substr(hrefBegin, link.textBegin - 2 - hrefBegin);
    if (path.empty())
        return "/";
    // The search starts before the last character, so a closing slash isn't taken for the
    // separator: "docs/api/" gives "api/" and "docs/a.html" gives "a.html".
    const std::size_t slash = path.rfind('/', path.size() - 2);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::vector<TreeMapWriter::Item> TreeMapWriter::ItemsOf(const Folder& folder) const
{
    std::vector<Item> items;
    items.reserve(folder.children.size());
    for (const Child& child : folder.children) {
        Item item;
        if (!child.folder) {
            item.link = &links_[child.index];
        } else {
            // A folder without an index page holding one such folder alone is joined with it.
            const Folder* sub = &folders_[child.index];
            item.path = sub->name;
            // The chain stops before a subfolder that has an index page, since that page needs an
            // item of its own to be linked from.
            while (!sub->heading && sub->children.size() == 1 && sub->children[0].folder &&
                   !folders_[sub->children[0].index].heading) {
                sub = &folders_[sub->children[0].index];
                item.path += '/';
                item.path += sub->name;
            }
            item.link = sub->heading ? &links_[*sub->heading] : nullptr;
            // A folder of nothing but its index page is that page.
            item.folder = sub->heading && sub->children.empty() ? nullptr : sub;
            // The closing slash shows the reader a folder where the path is printed after a title,
            // and makes path non-empty for each item that came from a folder. WriteItems tells
            // pages from folders by that, even for a folder reduced to its index page.
            item.path += '/';
        }
        // shown may point into item.path, so the key has to be made before the item is moved into
        // the list.
        const std::string_view shown =
            item.link ? ShownText(*item.link) : std::string_view(item.path).substr(0, item.path.size() - 1);
        // Only a text with a reference needs decoding first.
        item.key = TitleOrderKey(shown.find('&') == std::string_view::npos ? shown
                                                                           : DecodeCharacterReferences(shown));
        items.push_back(std::move(item));
    }
    // The order is found on indices, so that each item moves once.
    std::vector<std::uint32_t> order(items.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Pages come before folders: when the kinds differ, x goes first exactly if y is the folder.
    // The stable sort leaves equal keys in the order they were reported.
    std::stable_sort(order.begin(), order.end(), [&items](std::uint32_t x, std::uint32_t y) {
        const Item& a = items[x];
        const Item& b = items[y];
        const bool aFolder = a.folder != nullptr, bFolder = b.folder != nullptr;
        return aFolder != bFolder ? bFolder : a.key < b.key;
    });
    std::vector<Item> ordered;
    ordered.reserve(items.size());
    for (const std::uint32_t i : order)
        ordered.push_back(std::move(items[i]));
    items = std::move(ordered);
    // Titles alike in one list are told apart by where they lead (the home page counts in the top list).
    std::vector<std::string_view> shown;
    shown.reserve(items.size() + 1);
    if (&folder == &folders_[0] && folder.heading)
        shown.push_back(ShownText(links_[*folder.heading]));
    for (const Item& item : items)
        if (item.link)
            shown.push_back(ShownText(*item.link));
    // Sorting puts equal texts side by side, which both adjacent_find and equal_range need. The
    // views point into links_, so moving the items above did not disturb them.
    std::sort(shown.begin(), shown.end());
    if (std::adjacent_find(shown.begin(), shown.end()) == shown.end())
        return items;  // no two alike: the common case
    for (Item& item : items) {
        if (!item.link)
            continue;
        const auto [first, last] = std::equal_range(shown.begin(), shown.end(), ShownText(*item.link));
        // The item's own text is in the range, so a count of 1 means unique; two pages titled
        // "Changes" both count 2 and are both marked.
        item.alike = last - first > 1;
    }
    return items;
}

void TreeMapWriter::AppendLink(std::string& line, const Link& link, std::string_view where) const
{
    // Copies the opening tag with its href from the stored link and replaces just the text. The
    // hint goes inside the anchor, and where must already be escaped.
    line.append(link.html, 0, link.textBegin);
    line += ShownText(link);
    if (!where.empty()) {
        line += " <span class=\"where\">(";
        line += where;
        line += ")</span>";
    }
    line += kAnchorEnd;
}

void TreeMapWriter::WriteItems(LineWriter& out, std::vector<Item> items) const
{
    // The lists open at once, deepest last: a tree of any depth is written without recursion.
    struct List {
        std::vector<Item> items;
        std::size_t next = 0;
        bool folded = false;  // the folder item that opened the list below this one is folded
    };
    std::vector<List> lists;
    lists.push_back({std::move(items)});
    std::string line;
    const auto writeLine = [&](std::size_t depth, std::string_view a, std::string_view b = {},
                               std::string_view c = {}) {
        // Indentation shows the first levels; a deeper tree gains nothing from more tabs.
        line.assign(std::min<std::size_t>(depth, kMaxIndent), '\t');
        line += a;
        line += b;
        line += c;
        out.WriteLine(line);
    };
    while (!lists.empty()) {
        const std::size_t depth = lists.size() - 1;
        // A finished list is closed on behalf of the item that opened it, one level up, hence
        // depth - 1. The outermost list has no such item; its "ul" tags are written by Tail.
        if (lists.back().next == lists.back().items.size()) {
            lists.pop_back();
            if (lists.empty())
                break;
            writeLine(depth - 1, "</ul>");
            // After the pop, back() is the list holding the folder item, and its flag tells
            // whether that item opened a "details" to close.
            if (lists.back().folded)
                writeLine(depth - 1, "</details>");
            writeLine(depth - 1, "</li>");
            continue;
        }
        // next moves on before the item is handled, so when a sublist ends, its parent carries on
        // with the item after this one.
        const Item& item = lists.back().items[lists.back().next++];
        const std::string_view where = !item.alike ? std::string_view() : item.path.empty() ? UrlLastPart(*item.link)
                                                                                            : std::string_view(item.path);
        if (!item.folder) {
            line.assign(std::min<std::size_t>(depth, kMaxIndent), '\t');
            line += "<li>";
            AppendLink(line, *item.link, where);
            line += "</li>";
            out.WriteLine(line);
            continue;
        }
        // A folder's items are made when the walk reaches it, so only the lists now open are held
        // in memory.
        std::vector<Item> subItems = ItemsOf(*item.folder);
        // Only pages count, among them folders reduced to their index page: 50 pages stay open, 51
        // fold, and subfolders add nothing.
        const bool fold = static_cast<std::size_t>(std::count_if(subItems.begin(), subItems.end(), [](const Item& sub) {
                              return sub.folder == nullptr;
                          })) > kFoldAbove;
        std::string heading;
        if (item.link)
            AppendLink(heading, *item.link, where);
        else
            heading.assign(item.path, 0, item.path.size() - 1);
        writeLine(depth, "<li class=\"folder\">");
        if (fold)
            writeLine(depth, "<details><summary>", heading, "</summary>");
        else
            writeLine(depth, "<span class=\"heading\">", heading, "</span>");
        if (subItems.empty()) {
            if (fold)
                writeLine(depth, "</details>");
            writeLine(depth, "</li>");
            continue;
        }
        writeLine(depth, "<ul>");
        // Has to be set before the push, after which back() is the new list.
        lists.back().folded = fold;
        lists.push_back({std::move(subItems)});
    }
}

void TreeMapWriter::Tail(LineWriter& out)
{
    std::vector<std::string_view> titles;
    // The home page is kept out of titles and handed over separately, as it need not carry the
    // shared part. Pages that forward are left out, so an odd title on one can't spoil the match.
    const Link* home = folders_[0].heading ? &links_[*folders_[0].heading] : nullptr;
    for (const Link& link : links_)
        if (link.titled && !link.forwards && &link != home)
            titles.push_back(Text(link));
    const std::string_view homeTitle = home && home->titled ? Text(*home) : std::string_view();
    shared_ = SharedTitleSuffix(titles, homeTitle);
    // When neither an ending nor a beginning is found, this stays true with shared_ empty, and
    // ShownText then cuts nothing.
    sharedAtStart_ = shared_.empty();
    if (sharedAtStart_)
        shared_ = SharedTitlePrefix(titles, homeTitle);
    titles = {};

    // Has to come before the first line, so that the head gets the same line ends as the lists.
    out.SetLineEnd(lineEnd_);
    WriteHead(out);
    out.WriteLine("<ul class=\"tree\">");
    std::vector<Item> items = ItemsOf(folders_[0]);
    if (home) {
        std::string line = "<li class=\"home\">";
        // ItemsOf counts the home page when it marks the top list's items, but home is not among
        // the items it returns, so its own hint is decided here.
        const bool alike = std::any_of(items.begin(), items.end(), [&](const Item& item) {
            return item.link && ShownText(*item.link) == ShownText(*home);
        });
        AppendLink(line, *home, alike ? UrlLastPart(*home) : std::string_view());
        out.WriteLine(line + "</li>");
    }
    WriteItems(out, std::move(items));
    out.WriteLine("</ul>");
    if (!CopyTemplate(programFolder_ + "footer.html", out))
        WriteBuiltInFooter(out);
}

std::vector<std::string> TreeMapWriter::Warnings() const
{
    return rules_.Warnings();
}

}  // namespace sitemap
