// `brindle-cli map`: searches a site's folder as `find` does and writes its site maps.
#pragma once

#include "cli/find_options.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

// The values as the command line gave them; what it did not give takes the default of the map's
// style (the modern map, or with --classic the desktop's first-start maps) once parsed.
struct MapCommandOptions {
    FindOptions Search;  // the search options shared with `find`; Locations is not used
    std::string Folder;
    std::string Url;
    bool Classic = false;
    std::string Type = "both";  // google, common or both
    bool LastMod = false;
    int Zone = 0;
    std::string Xml = "sitemap.xml";
    std::string Html = "sitemap.html";
    std::string Protocol = "0.84";
    bool Gzip = false;
    bool CleanUrls = false;
    bool RespectNoindex = false;
    std::string Txt;  // empty: no URL list
    bool IndexableOnly = false;
    std::string Explain;  // empty: no report of the pages left out
    bool DropExtension = false;
    bool RobotsTxtSitemap = false;
    bool Hreflang = false;
    std::string HtmlLayout = "flat";  // flat or tree
    std::string LastmodFrom;  // mtime, git or content; empty: mtime, and only with LastMod
    bool Check = false;       // write nothing; the exit status says whether anything would change
    std::string Changes;      // where the list of added, changed and removed URLs goes; empty: none
    std::vector<std::string> ExcludeUrls;  // URL patterns whose pages give no entry
    bool NoLastMod = false;   // --no-lastmod was given
    bool NoWait = false;      // give up rather than wait while another run writes the same map
};

// Adds the `map` subcommand, whose parsed values land in Options, the style's defaults filled in
// for what the command line did not give.
CLI::App* AddMapCommand(CLI::App& App, MapCommandOptions& Options);

// Runs the search and writes the maps; returns the exit status.
int RunMap(const MapCommandOptions& Options);
