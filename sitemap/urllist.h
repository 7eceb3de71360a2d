// The sitemap protocol's text form: the site's URLs, one per line, the root first, and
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

    // The base URL.
    void Head(LineWriter& out) override;
    // The base URL and the percent-encoded link path, unless EntryRules leave the row out or,
    // with clean URLs, it is the site folder's own index page (the first line names it).
    std::string PagesToRead() const override;
    void Entry(LineWriter& out, const Row& row, const std::string& rowPath, const PageFacts& facts) override;
    void Tail(LineWriter& out) override;

private:
    RunValues values_;
    bool cleanUrls_;
    EntryRules rules_;
    std::string line_;  // Entry's, used again for every row
};

}  // namespace sitemap
