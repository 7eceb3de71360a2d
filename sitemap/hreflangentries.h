// The language versions of the XML map's pages: <xhtml:link rel="alternate" hreflang="..."
// href="..."/> children of each url entry whose page names its versions in its head, and the
// warnings about versions that do not hold together.
#pragma once

#include "sitemap/languagelinks.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sitemap {

class HreflangEntries {
public:
    // An alternate's URL (resolved) as the map lists it: the loc of the page of the site it
    // names, nothing when the map leaves that page out, or the URL itself.
    using MapUrl = std::function<std::optional<std::string>(const std::string& url)>;

    // lineEnd ends every line; mapUrl, when given, turns each alternate into the map's URL (it
    // is asked once for each URL, however many pages name it).
    explicit HreflangEntries(std::string_view lineEnd = "\r\n", MapUrl mapUrl = {});

    // The lines (each "<xhtml:link .../>" and a line end) for the entry whose loc is pageUrl,
    // from its page's links: every alternate the page names, resolved against pageUrl and
    // written as the map names it (mapUrl), once each; when none of them is the page itself,
    // one for it in the language of its <html lang> (none when it names no language). None at
    // all when the page names no version but itself. fileUrl is the URL of the page's file,
    // which clean URLs may name differently. Entries are made in map order.
    std::string Lines(const std::string& pageUrl, const std::string& fileUrl, const LanguageLinks& links);

    // Once every entry is made: one message for each page that names no version of itself and
    // no language, whose versions do not name it back, or that names a page the map does not
    // hold or leaves out (such a version is not written).
    std::vector<std::string> Warnings() const;

private:
    struct Page {
        std::string url;
        std::vector<std::string> alternates;  // resolved, without the page itself
        bool selfMissing = false;             // no version of itself and no language to add one
        std::vector<std::string> unusable;    // hrefs that are no http(s) URL, or bad languages
        std::vector<std::string> leftOut;     // alternates naming pages the map leaves out
    };
    // mapUrl_, asked once per URL: the pages of a group all name the same versions.
    const std::optional<std::string>& MapUrlOf(const std::string& url);
    std::string LinkLine(std::string_view hreflang, std::string_view url) const;

    std::string_view lineEnd_;
    MapUrl mapUrl_;
    std::vector<Page> pages_;  // only pages that name versions
    std::unordered_map<std::string, std::string> inMap_;  // every loc and file URL -> loc
    std::unordered_map<std::string, std::size_t> pageOf_;  // loc -> index in pages_
    std::unordered_map<std::string, std::optional<std::string>> mapped_;  // mapUrl_'s answers
};

// Whether text is a language tag as hreflang takes it (letters, digits and "-", beginning
// with a letter), or "x-default".
bool IsHreflangValue(std::string_view text);

}  // namespace sitemap
