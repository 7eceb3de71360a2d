// The HTML map laid out by folder: a page of today's HTML whose pages are nested lists, one
// per folder, headed by the folder's index page (or its name); big folders fold away.
#pragma once

#include "sitemap/entryrules.h"
#include "sitemap/mapoptions.h"
#include "sitemap/mapwriter.h"
#include "sitemap/run.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sitemap {

class TreeMapWriter : public MapWriter {
public:
    // Uses "header.html" and "footer.html" of programFolder when they exist.
    TreeMapWriter(RunValues values, std::string programFolder, const MapOptions& options = {});

    // The head: the template, or the built-in one in the language the site's index page names,
    // titled as the flat map is.
    void Head(LineWriter& out) override;
    // Takes the row's link and text (as the flat map writes them) into its folder; the lists
    // are written by Tail, once every folder is known.
    void Entry(LineWriter& out, const Row& row, const std::string& rowPath, const PageFacts& facts) override;
    // The nested lists and the footer (template or built-in).
    void Tail(LineWriter& out) override;
    std::string PagesToRead() const override { return values_.siteFolder; }

    // A folder holding more pages than this is written folded (<details>).
    static constexpr std::size_t kFoldAbove = 50;

private:
    struct Link {
        std::string html;  // <a href="...">text</a>
    };
    struct Child {
        bool folder;
        std::size_t index;  // into folders_ or links_
    };
    struct Folder {
        std::string name;                    // its own name, HTML-escaped
        std::optional<std::size_t> heading;  // its index page's link
        std::vector<Child> children;         // pages and folders in the order first reported
        std::size_t pages = 0;
    };

    std::size_t FolderOf(const std::string& relativeFolder);
    void WriteFolderItems(LineWriter& out, const Folder& folder, const std::string& indent) const;

    RunValues values_;
    std::string programFolder_;
    EntryRules rules_;
    std::string escapedBaseUrl_;
    std::vector<Folder> folders_;  // [0] is the site folder
    std::unordered_map<std::string, std::size_t> folderIndex_;
    std::vector<Link> links_;
};

}  // namespace sitemap
