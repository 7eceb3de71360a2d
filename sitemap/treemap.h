// The HTML map laid out by folder: a page of today's HTML whose pages are nested lists, one
// per folder, headed by the folder's index page (or its name); big folders fold away.
//
// What people read first comes first: the site's home page, then in each folder its pages in
// title order and its subfolders in heading order (TitleBefore; ties keep the walk's order). A
// folder that holds nothing but its index page is listed as that page; a chain of folders without
// index pages that each hold one subfolder alone is one item headed by their joined path
// ("2024/01/01"). An ending all titles share (SharedTitleSuffix), or failing that a beginning
// (SharedTitlePrefix), names the site in the map's title and heading and is cut from every link;
// pages that a meta refresh forwards, such as the aliases site generators leave, do not count.
// Titles that are still alike in one folder are told apart by their URL's last part.
#pragma once

#include "sitemap/entryrules.h"
#include "sitemap/mapoptions.h"
#include "sitemap/mapwriter.h"
#include "sitemap/run.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sitemap {

class TreeMapWriter : public MapWriter {
public:
    // Uses "header.html" and "footer.html" of programFolder when they exist.
    TreeMapWriter(RunValues values, std::string programFolder, const MapOptions& options = {});

    // Reads the site's index page for the map's language and title (unless a template heads the
    // map); the head itself is written by Tail, once the site's name is known.
    void Head(LineWriter& out) override;
    // Takes the row's link and text (as the flat map writes them) into its folder; the lists
    // are written by Tail, once every folder is known.
    void Entry(LineWriter& out, const Row& row, const std::string& rowPath, const PageFacts& facts) override;
    // The head (template, or the built-in one in the language the site's index page names,
    // naming the site), the nested lists and the footer (template or built-in).
    void Tail(LineWriter& out) override;
    std::string PagesToRead() const override { return values_.siteFolder; }
    // What the rules noticed.
    std::vector<std::string> Warnings() const override;

    // A folder listing more pages than this is written folded (<details>).
    static constexpr std::size_t kFoldAbove = 50;
    // Lists nested deeper than this are written with no more tabs.
    static constexpr std::size_t kMaxIndent = 32;

private:
    struct Link {
        std::string html;             // <a href="...">text</a>
        std::uint32_t textBegin = 0;  // where the text starts in html
        bool titled = false;          // the text is the page's title, not its file name
        bool forwards = false;        // a meta refresh sends the reader on to another URL
    };
    struct Child {
        bool folder;
        std::size_t index;  // into folders_ or links_
    };
    struct Folder {
        std::string name;                    // its own name, HTML-escaped
        std::optional<std::size_t> heading;  // its index page's link (the site folder's: the home page)
        std::vector<Child> children;         // pages and folders in the order first reported
    };
    struct Item;

    std::size_t FolderOf(const std::string& relativeFolder);
    std::size_t ChildFolder(std::size_t parent, std::string_view name);
    std::string_view Text(const Link& link) const;
    std::string_view ShownText(const Link& link) const;
    std::string_view UrlLastPart(const Link& link) const;
    std::vector<Item> ItemsOf(const Folder& folder) const;
    void AppendLink(std::string& line, const Link& link, std::string_view where) const;
    void WriteItems(LineWriter& out, std::vector<Item> items) const;
    void WriteHead(LineWriter& out) const;

    RunValues values_;
    std::string programFolder_;
    MapStyle style_;
    std::string_view lineEnd_;
    EntryRules rules_;
    std::string escapedBaseUrl_;
    std::vector<Folder> folders_;  // [0] is the site folder
    // Each folder by its parent's index and its name ("3/docs"), so no key grows with the depth.
    std::unordered_map<std::string, std::size_t> folderIndex_;
    // The folders of the last row's relative folder, from the site folder down, each with where
    // its name ends in lastFolder_.
    struct PathStep {
        std::size_t folder;
        std::size_t end;
    };
    std::vector<PathStep> path_{{0, 0}};
    std::string lastFolder_;
    std::vector<Link> links_;
    std::string language_;    // the index page's <html lang>
    std::string indexTitle_;  // the index page's title as the map shows it
    std::string shared_;      // the part every title shares, found by Tail; empty: none
    bool sharedAtStart_ = false;  // it is their beginning, not their ending
};

}  // namespace sitemap
