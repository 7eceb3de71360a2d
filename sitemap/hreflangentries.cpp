#include "sitemap/hreflangentries.h"

#include "sitemap/urlescape.h"
#include "sitemap/urlresolve.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace sitemap {

HreflangEntries::HreflangEntries(std::string_view lineEnd, MapUrl mapUrl)
    : lineEnd_(lineEnd), mapUrl_(std::move(mapUrl))
{
}

std::string HreflangEntries::LinkLine(std::string_view hreflang, std::string_view url) const
{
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
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front())) || text.back() == '-')
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
}

std::string HreflangEntries::Lines(const std::string& pageUrl, const std::string& fileUrl, const LanguageLinks& links)
{
    inMap_.emplace(pageUrl, pageUrl);
    inMap_.emplace(fileUrl, pageUrl);
    if (links.alternates.empty())
        return {};
    Page page;
    page.url = pageUrl;
    std::string lines;
    bool selfNamed = false;
    std::unordered_set<std::string> written;
    for (const LanguageAlternate& alternate : links.alternates) {
        std::optional<std::string> url = ResolveUrl(pageUrl, alternate.href);
        if (!url || !IsHreflangValue(alternate.hreflang)) {
            page.unusable.push_back(alternate.hreflang + " " + alternate.href);
            continue;
        }
        if (mapUrl_) {
            std::optional<std::string> mapped = mapUrl_(*url);
            if (!mapped) {
                page.leftOut.push_back(*url);
                continue;
            }
            url = std::move(mapped);
        }
        if (!written.insert(alternate.hreflang + '\n' + *url).second)
            continue;
        lines += LinkLine(alternate.hreflang, *url);
        if (*url == pageUrl || *url == fileUrl)
            selfNamed = true;
        else if (std::find(page.alternates.begin(), page.alternates.end(), *url) == page.alternates.end())
            page.alternates.push_back(*url);
    }
    // A group of one says nothing to a search engine; what could not be used is still told.
    if (page.alternates.empty()) {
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
    pageOf_.emplace(pageUrl, pages_.size());
    pages_.push_back(std::move(page));
    return lines;
}

const std::string& HreflangEntries::Canonical(const std::string& url) const
{
    const auto found = inMap_.find(url);
    return found == inMap_.end() ? url : found->second;
}

std::vector<std::string> HreflangEntries::Warnings() const
{
    std::vector<std::string> warnings;
    for (const Page& page : pages_) {
        std::vector<std::string> faults;
        if (page.selfMissing)
            faults.push_back("names no version of itself and its <html> tag no language");
        for (const std::string& unusable : page.unusable)
            faults.push_back("cannot use the alternate \"" + unusable + "\"");
        for (const std::string& leftOut : page.leftOut)
            faults.push_back("names " + leftOut + ", which the map leaves out");
        for (const std::string& alternate : page.alternates) {
            const std::string& other = Canonical(alternate);
            if (!inMap_.contains(alternate)) {
                faults.push_back("names " + alternate + ", which is not in the map");
                continue;
            }
            const auto otherPage = pageOf_.find(other);
            const bool namesBack = otherPage != pageOf_.end() &&
                                   std::any_of(pages_[otherPage->second].alternates.begin(),
                                               pages_[otherPage->second].alternates.end(),
                                               [&](const std::string& url) { return Canonical(url) == page.url; });
            if (!namesBack)
                faults.push_back(other + " does not name it back");
        }
        if (faults.empty())
            continue;
        std::string message = page.url + ": language alternates: ";
        for (std::size_t i = 0; i < faults.size(); ++i)
            message += (i == 0 ? "" : "; ") + faults[i];
        warnings.push_back(std::move(message));
    }
    return warnings;
}

}  // namespace sitemap
