/*
 * Turns the language alternates a page names into link lines for its map entry, and later reports
 * the alternates that do not fit together. Lines runs once per entry: it records the entry's URLs
 * in inMap_, resolves, maps and deduplicates the alternates, and keeps what it found in pages_,
 * with pageOf_ giving the index. Warnings then reads that shared state to see whether pages name
 * each other back. It gives right answers only after the last Lines call, since a page may name
 * one whose entry comes later.
 */
#include "sitemap/hreflangentries.h"

#include "sitemap/urlescape.h"
#include "sitemap/urlresolve.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

namespace sitemap {

namespace {

// The largest size_t, which no index into pages_ can reach.
constexpr std::size_t kNoPage = static_cast<std::size_t>(-1);

}  // namespace

// lineEnd_ is a view, so the text passed in must outlive this object.
HreflangEntries::HreflangEntries(std::string_view lineEnd, MapUrl mapUrl)
    : lineEnd_(lineEnd), mapUrl_(std::move(mapUrl))
{
}

std::string HreflangEntries::LinkLine(std::string_view hreflang, std::string_view url) const
{
    // Both values stand inside double quotes, so each is escaped before it is added.
    std::string line = R"(<xhtml:link rel="alternate" hreflang=")";
    line += XmlEscape(hreflang);
    line += R"(" href=")";
    line += XmlEscape(url);
    line += "\"/>";
    line += lineEnd_;
    return line;
}

bool IsHreflangValue(std::string_view text)
{
    // The empty test comes first because front() and back() need a character. "en-" is refused,
    // while "x-default" passes by the general rule.
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front())) || text.back() == '-')
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
}

std::string HreflangEntries::Lines(const std::string& pageUrl, const std::string& fileUrl, const LanguageLinks& links)
{
    // Recorded even for a page without alternates, so that others naming it are not told it is
    // missing from the map. emplace keeps an earlier entry, so a URL already recorded stays with
    // its first page.
    inMap_.emplace(pageUrl, pageUrl);
    inMap_.emplace(fileUrl, pageUrl);
    if (links.alternates.empty())
        return {};
    Page page;
    page.url = pageUrl;
    std::string lines;
    bool selfNamed = false;
    // The key is language and URL together: one URL under "en" and "en-GB" gets two lines but a
    // single place in page.alternates.
    std::unordered_set<std::string> written;  // hreflang and URL
    std::unordered_set<std::string> named;    // URLs in page.alternates
    for (const LanguageAlternate& alternate : links.alternates) {
        std::optional<std::string> url = ResolveUrl(pageUrl, alternate.href);
        if (!url || !IsHreflangValue(alternate.hreflang)) {
            page.unusable.push_back(alternate.hreflang + " " + alternate.href);
            continue;
        }
        if (mapUrl_) {
            std::optional<std::string> mapped = MapUrlOf(*url);
            if (!mapped) {
                page.leftOut.push_back(*url);
                continue;
            }
            url = std::move(mapped);
        }
        std::string key = alternate.hreflang;
        key += '\n';
        key += *url;
        if (!written.insert(std::move(key)).second)
            continue;
        lines += LinkLine(alternate.hreflang, *url);
        // Compared after mapping, so an alternate that mapUrl_ turns into this page's loc counts
        // as the page itself and stays out of page.alternates.
        if (*url == pageUrl || *url == fileUrl)
            selfNamed = true;
        else if (named.insert(*url).second)
            page.alternates.push_back(std::move(*url));
    }
    // A group of one says nothing to a search engine; what could not be used is still told.
    if (page.alternates.empty()) {
        // The page is kept without alternates just so that Warnings can report these; it writes no
        // lines.
        if (!page.unusable.empty() || !page.leftOut.empty()) {
            pageOf_.emplace(pageUrl, pages_.size());
            pages_.push_back(std::move(page));
        }
        return {};
    }
    if (!selfNamed) {
        if (IsHreflangValue(links.language))
            lines += LinkLine(links.language, pageUrl);
        else
            page.selfMissing = true;
    }
    // The index is taken before push_back, so it is the place the page is about to get.
    pageOf_.emplace(pageUrl, pages_.size());
    pages_.push_back(std::move(page));
    return lines;
}

// Needs a mapUrl_ that is set; Lines checks that first. An answer of nothing is remembered too.
// The returned reference outlasts later insertions, because a rehash of an unordered_map does not
// move its elements.
const std::optional<std::string>& HreflangEntries::MapUrlOf(const std::string& url)
{
    const auto known = mapped_.find(url);
    if (known != mapped_.end())
        return known->second;
    return mapped_.emplace(url, mapUrl_(url)).first->second;
}

std::vector<std::string> HreflangEntries::Warnings() const
{
    // What each alternate names, looked up once: an alternate may name a page by the file URL of
    // an entry made after it, so this waits for the last entry. Who names whom among the pages
    // that name versions is kept as pairs of their indexes in pages_.
    struct Named {
        const std::string* loc = nullptr;  // none when the map does not hold the URL
        std::size_t page = kNoPage;        // index in pages_
    };
    // Packs both indexes into one number, from in the high 32 bits: from 1 to 2 gives 4294967298,
    // and from 2 to 1 gives 8589934593. Indexes must stay below 2^32 or pairs would run together.
    const auto naming = [](std::size_t from, std::size_t to) { return static_cast<std::uint64_t>(from) << 32 | to; };
    std::size_t linkCount = 0;
    for (const Page& page : pages_)
        linkCount += page.alternates.size();
    std::vector<Named> targets;
    targets.reserve(linkCount);
    std::unordered_set<std::uint64_t> links(linkCount);
    for (std::size_t from = 0; from < pages_.size(); ++from) {
        for (const std::string& alternate : pages_[from].alternates) {
            // Added before the lookup, so an alternate the map does not hold still takes a place
            // and targets stays in step with the alternates.
            Named& target = targets.emplace_back();
            const auto loc = inMap_.find(alternate);
            if (loc == inMap_.end())
                continue;
            target.loc = &loc->second;
            if (const auto to = pageOf_.find(loc->second); to != pageOf_.end()) {
                target.page = to->second;
                links.insert(naming(from, target.page));
            }
        }
    }

    std::vector<std::string> warnings;
    auto next = targets.begin();
    for (const Page& page : pages_) {
        const std::size_t self = pageOf_.at(page.url);
        std::vector<std::string> faults;
        if (page.selfMissing)
            faults.push_back("names no version of itself and its <html> tag no language");
        for (const std::string& unusable : page.unusable)
            faults.push_back("cannot use the alternate \"" + unusable + "\"");
        for (const std::string& leftOut : page.leftOut)
            faults.push_back("names " + leftOut + ", which the map leaves out");
        for (const std::string& alternate : page.alternates) {
            // Moves on for each alternate in the same order as the loop that filled targets;
            // skipping one would pair later alternates with the wrong target.
            const Named& target = *next++;
            if (!target.loc)
                faults.push_back("names " + alternate + ", which is not in the map");
            else if (target.page == kNoPage || !links.contains(naming(target.page, self)))
                faults.push_back(*target.loc + " does not name it back");
        }
        if (faults.empty())
            continue;
        std::string message = page.url + ": language alternates: ";
        for (std::size_t i = 0; i < faults.size(); ++i) {
            if (i > 0)
                message += "; ";
            message += faults[i];
        }
        warnings.push_back(std::move(message));
    }
    return warnings;
}

}  // namespace sitemap
