// Which rows give an entry in the maps and which URL the entry names, under the options.
#pragma once

#include "sitemap/claimset.h"
#include "sitemap/leftout.h"
#include "sitemap/mapoptions.h"
#include "sitemap/pagereader.h"
#include "sitemap/textarena.h"
#include "sitemap/urltable.h"

#include <optional>
#include <string>
#include <string_view>

namespace sitemap {

// rowPath with a trailing folder index name cut off, so the page is named by its folder:
// "index.html", "index.htm", "index.php", "index.shtml", "default.htm" or "default.html", in
// any letter case. "docs/index.php" gives "docs/", "index.html" the empty path (the site's
// root). Other paths stay as they are.
std::string CleanLinkPath(std::string_view rowPath);

// linkPath without a final ".html" or ".htm" (any letter case) on its last name: "about.html"
// gives "about". Folder paths and other names stay as they are.
std::string DropExtensionPath(std::string_view linkPath);

// The path below the base URL that a row's entry names under the URL options (clean URLs,
// dropped extensions), before any judgement of the page.
std::string PolicyLinkPath(std::string_view rowPath, bool cleanUrls, bool dropExtension);
// Its length: the URL options only ever cut the end of a row path off.
std::size_t PolicyLinkLength(std::string_view rowPath, bool cleanUrls, bool dropExtension);

class EntryRules {
public:
    // baseUrl (as RunValues hold it) makes the URLs the indexability judgement and the
    // left-out report need.
    explicit EntryRules(const MapOptions& options, std::string baseUrl = {});

    // Whether the rules judge rows by their pages' facts.
    bool NeedsPageFacts() const { return respectNoindex_ || indexableOnly_; }

    // The path below the base URL that the row's entry names, or nothing when the row gives
    // no entry because its page (whose facts are given) is marked noindex or, with
    // indexableOnly, would not be indexed; the options' left-out log is told why. An empty
    // path names the site's root.
    // It is a view of rowPath: every URL the rules name for a row is its path or a beginning of it.
    std::optional<std::string_view> Link(std::string_view rowPath, const PageFacts& facts) const;

    // Whether no entry of this map has named linkPath yet; it is named from now on. A URL
    // appears once in a map: the first row in report order keeps it (clean URLs can make two
    // pages one URL, and a page reached through two targets is reported twice). Called by the
    // writer in entry order; a row refused is told to the left-out log as a duplicate.
    bool Claim(std::string_view linkPath, std::string_view rowPath = {});

private:
    void Tell(std::string_view rowPath, std::string_view link, LeaveOutReason reason, std::string detail) const;

    bool cleanUrls_;
    bool respectNoindex_;
    bool indexableOnly_;
    bool dropExtension_;
    std::shared_ptr<const RobotsTxt> robotsTxt_;
    std::shared_ptr<LeftOutLog> leftOut_;
    std::string baseUrl_;
    // Each URL named so far and the row path that took it (kept in paths_), for the left-out log.
    struct HeldUrl {
        UrlHash hash;
        std::string_view rowPath;
    };
    UrlTable<HeldUrl> claimed_;
    TextArena paths_;
    // Each URL named so far, without a log to tell.
    std::shared_ptr<ClaimSet> claims_;
};

}  // namespace sitemap
