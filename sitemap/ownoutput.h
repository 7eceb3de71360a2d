// The files a run writes (maps, their parts and index, the URL list, the reports, the ledger,
// the map's lock): when they lie in the site folder they are no pages of the site, on this run
// or the next.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sitemap {

class OwnOutput {
public:
    // siteFolder: absolute, ending in "/", as the run's values hold it.
    explicit OwnOutput(std::string siteFolder) : siteFolder_(std::move(siteFolder)) {}

    // A file the run writes, by its absolute path.
    void Add(const std::string& path);
    // An XML map written to target (absolute), its lock file (MapLockPath), and every part such
    // a map could have beside it, also those an earlier, longer map left.
    void AddXmlMap(const std::string& target, bool gzip);

    // Whether the file at rowPath below the site folder is one of them.
    bool Holds(std::string_view rowPath) const;

private:
    struct XmlMap {
        std::string rowPath;  // the target's path below the site folder
        bool gzip;
    };
    std::string siteFolder_;
    std::vector<std::string> rowPaths_;  // of the files inside the site folder
    std::vector<XmlMap> xmlMaps_;        // inside the site folder
};

}  // namespace sitemap
