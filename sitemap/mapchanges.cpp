/*
 * Reads the entries of an XML map by plain text search, without an XML parser, and compares two
 * such lists by URL. ReadMapUrls gives the list for one state of the map; ChangesText takes two
 * lists and looks the URLs of one up in the other. URLs are compared after decoding, so a
 * different escaping of the same URL is no change.
 */
#include "sitemap/mapchanges.h"

#include "sitemap/htmltext.h"
#include "sitemap/oldindex.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace sitemap {

namespace {

// The decoded text between open and close, or false when either is missing.
bool Between(std::string_view text, std::string_view open, std::string_view close, std::string& out)
{
    const std::size_t at = text.find(open);
    if (at == std::string_view::npos)
        return false;
    const std::size_t end = text.find(close, at + open.size());
    if (end == std::string_view::npos)
        return false;
    out = DecodeCharacterReferences(text.substr(at + open.size(), end - at - open.size()));
    return true;
}

void AppendEntries(std::string_view text, std::vector<MapUrl>& urls)
{
    // The closing ">" keeps kOpen from matching "<urlset>".
    constexpr std::string_view kOpen = "<url>", kClose = "</url>";
    for (std::size_t at = text.find(kOpen); at != std::string_view::npos; at = text.find(kOpen, at)) {
        const std::size_t end = text.find(kClose, at);
        // An entry cut off before its end tag is dropped, and the reading stops there.
        if (end == std::string_view::npos)
            break;
        // Confined to one entry, so that a missing lastmod is not filled from the next entry.
        const std::string_view entry = text.substr(at, end - at);
        MapUrl url;
        if (Between(entry, "<loc>", "</loc>", url.url)) {
            Between(entry, "<lastmod>", "</lastmod>", url.lastmod);
            urls.push_back(std::move(url));
        }
        at = end + kClose.size();
    }
}

}  // namespace

std::vector<MapUrl> ReadMapUrls(const std::string& path, const RunValues& values)
{
    std::vector<MapUrl> urls;
    const std::string text = ReadSitemapText(path);
    if (text.find("<sitemapindex") == std::string::npos) {
        AppendEntries(text, urls);
        return urls;
    }
    for (const std::string& part : PartsListedByIndex(path, values))
        AppendEntries(ReadSitemapText(part), urls);
    return urls;
}

std::string ChangesText(const std::vector<MapUrl>& before, const std::vector<MapUrl>& after)
{
    // The keys and values are views into before and after, which outlive them. For a URL listed
    // twice in before, emplace keeps the first lastmod.
    std::unordered_map<std::string_view, std::string_view> old;
    for (const MapUrl& entry : before)
        old.emplace(entry.url, entry.lastmod);
    std::unordered_set<std::string_view> present;
    std::string text;
    for (const MapUrl& entry : after) {
        if (!present.insert(entry.url).second)
            continue;
        const auto found = old.find(entry.url);
        // With a (lastmod 1) and b before, a (lastmod 2) and c after, the text is changed a, added
        // c, removed b. A lastmod gained or lost counts as changed too.
        const char* word = found == old.end() ? "added" : found->second != entry.lastmod ? "changed" : nullptr;
        if (word)
            text += std::string(word) + "\t" + entry.url + "\n";
    }
    std::unordered_set<std::string_view> removed;
    for (const MapUrl& entry : before)
        if (!present.contains(entry.url) && removed.insert(entry.url).second)
            text += "removed\t" + entry.url + "\n";
    return text;
}

}  // namespace sitemap
