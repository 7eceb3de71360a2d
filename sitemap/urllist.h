// The sitemap protocol's text form: the site's URLs, one per line (LF), the root first, and
// nothing else. It lists the same URLs as the XML map.
#pragma once

#include "sitemap/entryrules.h"
#include "sitemap/mapoptions.h"
#include "sitemap/mapwriter.h"
#include "sitemap/run.h"

namespace sitemap {

class UrlListWriter : public MapWriter {
public:
    UrlListWriter(RunValues values, const MapOptions& options = {});

    // The base URL, unless the site's index page gives the root entry.
    void Head(LineWriter& out) override;
    std::string PagesToRead() const override;
    // The base URL and the percent-encoded link path, unless EntryRules leave the row out or,
    // with clean URLs, it is the site folder's own index page and the first line names it.
    void Entry(LineWriter& out, const Row& row, const std::string& rowPath, const PageFacts& facts) override;
    void Tail(LineWriter& out) override;
    std::vector<std::string> Warnings() const override;

private:
    RunValues values_;
    EntryRules rules_;
    std::string line_;  // Entry's, used again for every row
};

}  // namespace sitemap
