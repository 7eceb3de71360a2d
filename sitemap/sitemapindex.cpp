/*
 * Writes the index document line by line to the caller's writer. Locations are XML-escaped here,
 * while lastmod goes out as it stands, so it must already be fit for XML text.
 */
#include "sitemap/sitemapindex.h"

#include "sitemap/urlescape.h"
#include "sitemap/xmlheads.h"

namespace sitemap {

void WriteSitemapIndex(LineWriter& out, Protocol protocol, std::span<const IndexEntry> entries)
{
    for (auto line : SitemapIndexHead(protocol))
        out.WriteLine(line);
    for (const IndexEntry& entry : entries) {
        out.WriteLine("<sitemap>");
        out.WriteLine("<loc>" + XmlEscape(entry.location) + "</loc>");
        if (entry.lastmod)
            out.WriteLine("<lastmod>" + *entry.lastmod + "</lastmod>");
        out.WriteLine("</sitemap>");
    }
    out.WriteLine("</sitemapindex>");
}

}  // namespace sitemap
