/*
 * Remembers the run's own files as paths relative to the site folder and tells whether a given row
 * is one of them.
 */
#include "sitemap/ownoutput.h"

#include "sitemap/maplock.h"
#include "sitemap/partnames.h"

#include <algorithm>

namespace sitemap {

void OwnOutput::Add(const std::string& path)
{
    // With the site folder "/srv/site/", "/srv/site/a/map.xml" is kept as "a/map.xml"; a path
    // outside it is ignored.
    if (path.starts_with(siteFolder_))
        rowPaths_.push_back(path.substr(siteFolder_.size()));
}

void OwnOutput::AddXmlMap(const std::string& target, bool gzip)
{
    if (!target.starts_with(siteFolder_))
        return;
    Add(target);
    Add(MapLockPath(target));
    xmlMaps_.push_back({target.substr(siteFolder_.size()), gzip});
}

bool OwnOutput::Holds(std::string_view rowPath) const
{
    if (std::find(rowPaths_.begin(), rowPaths_.end(), rowPath) != rowPaths_.end())
        return true;
    if (xmlMaps_.empty())
        return false;
    return std::any_of(xmlMaps_.begin(), xmlMaps_.end(),
                       [&](const XmlMap& map) { return IsXmlMapFile(rowPath, map.rowPath, map.gzip); });
}

}  // namespace sitemap
