// Which rows give an entry in the maps and which URL the entry names, under the options.
#pragma once

#include "sitemap/claimset.h"
#include "sitemap/leftout.h"
#include "sitemap/mapoptions.h"
#include "sitemap/pagereader.h"
#include "sitemap/textarena.h"
#include "sitemap/urltable.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sitemap {

// Whether rowPath names the index page of its folder, which the folder's URL serves: its name is
// one of IndexPageNames(style) in any letter case ("index.html", "index.htm", "index.php",
// "index.shtml", and in the classic style "default.htm", "default.html") and, when siteFolder is
// given, no name before it in that list is a file of the same folder (a server takes the first).
bool IsFolderIndexPage(std::string_view rowPath, MapStyle style, std::string_view siteFolder = {});

// rowPath with a trailing folder index name cut off (IsFolderIndexPage), so the page is named by
// its folder: "docs/index.php" gives "docs/", "index.html" the empty path (the site's root).
// Other paths stay as they are.
std::string CleanLinkPath(std::string_view rowPath, MapStyle style = MapStyle::Classic,
                          std::string_view siteFolder = {});

// linkPath without a final ".html" or ".htm" (any letter case) on its last name: "about.html"
// gives "about". Folder paths and other names stay as they are.
std::string DropExtensionPath(std::string_view linkPath);

// The path below the base URL that a row's entry names under the URL options (clean URLs,
// dropped extensions, the site's index page as its root), before any judgement of the page.
// siteFolder, when given, tells which of a folder's index pages the folder's URL serves.
std::string PolicyLinkPath(std::string_view rowPath, const MapOptions& options, std::string_view siteFolder = {});
// Its length: the URL options only ever cut the end of a row path off.
std::size_t PolicyLinkLength(std::string_view rowPath, const MapOptions& options, std::string_view siteFolder = {});

class EntryRules {
public:
    // baseUrl and siteFolder (as RunValues hold them) make the URLs the indexability judgement
    // and the left-out report need, and tell the pages of the site.
    explicit EntryRules(const MapOptions& options, std::string baseUrl = {}, std::string siteFolder = {});

    // Whether the rules judge rows by their pages' facts.
    bool NeedsPageFacts() const { return options_.respectNoindex || options_.indexableOnly; }
    // Whether a map's head names the site's root itself; otherwise the site folder's index page
    // gives the root entry (RootFromIndexPage).
    bool HeadNamesRoot() const { return !RootFromIndexPage(options_); }
    // Whether the entry of link is the root's that such a head has written already: with clean
    // URLs the site's own index page is the root.
    bool RootNamedByHead(std::string_view link) const
    {
        return HeadNamesRoot() && options_.cleanUrls && link.empty();
    }

    // The path below the base URL that the row's entry names, or nothing when the row gives
    // no entry: its URL is excluded, its page (whose facts are given) is marked noindex or, with
    // indexableOnly, would not be indexed, or it is a file the run writes itself; the options'
    // left-out log is told why (of all but the run's own files). An empty path names the site's
    // root. A canonical link naming the page under another of its URLs gives that one.
    // It is a view of rowPath: every URL the rules name for a row is its path or a beginning of it.
    std::optional<std::string_view> Link(std::string_view rowPath, const PageFacts& facts);

    // Whether no entry of this map has named linkPath yet; it is named from now on. A URL
    // appears once in a map: the first row in report order keeps it (clean URLs can make two
    // pages one URL, and a page reached through two targets is reported twice). Called by the
    // writer in entry order; a row refused is told to the left-out log as a duplicate.
    bool Claim(std::string_view linkPath, std::string_view rowPath = {});

    // What the person running should hear once the rows are through: pages kept although their
    // canonical link names no page of the site, and a map that leaves out most pages.
    std::vector<std::string> Warnings() const;

private:
    void LeaveOut(std::string_view rowPath, std::string_view link, LeaveOutReason reason, std::string detail);

    MapOptions options_;
    std::string baseUrl_;
    std::string siteFolder_;
    // Each URL named so far and the row path that took it (kept in paths_), for the left-out log.
    struct HeldUrl {
        UrlHash hash;
        std::string_view rowPath;
    };
    UrlTable<HeldUrl> claimed_;
    TextArena paths_;
    // Each URL named so far, without a log to tell.
    std::shared_ptr<ClaimSet> claims_;

    // What the warnings count.
    struct KeptCanonicals {
        std::size_t pages = 0;
        std::string first;
    };
    std::size_t judged_ = 0;
    std::array<std::size_t, kLeaveOutReasons> leftOut_{};
    KeptCanonicals outsideSite_;
    KeptCanonicals noSuchPage_;
    // Link's, used again for every row: the URLs the page is served under, and the length of
    // the row path's beginning each names.
    std::vector<std::string> urls_;
    std::vector<std::size_t> lengths_;
};

}  // namespace sitemap
