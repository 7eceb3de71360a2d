// What a run tells the person about the files it saved: the status text that names them and
// the message that explains a split XML map.
#pragma once

#include "app/generationrun.h"

#include <QString>

#include <string>
#include <vector>

// "Saved sitemap.xml, sitemap.html in /srv/site/" (whole paths when the files are in different
// folders); a split XML map names its parts after its index:
// "Saved sitemap.xml (index of 2 parts: sitemap-1.xml, sitemap-2.xml) in /srv/site/". When pages
// were left out, their count follows: "...; 3 page(s) left out".
QString WrittenMapsText(const TWrittenMaps& written);

// Says that the XML map became a sitemap index with parts beside it, and names them;
// `written` holds the parts in order, then the index.
QString SplitMapMessage(const std::vector<std::string>& written);

// Names what a map's writing noticed (the run's warnings: language versions that do not hold
// together, canonical links to no page of the site, dates in the future, ...), the first ten
// in full.
QString MapWarningsMessage(const std::vector<std::string>& warnings);

// Every file the run saved: the XML map's parts and index with the content ledger beside it,
// the HTML map, the URL list.
std::vector<std::string> SavedFilesOf(const TWrittenMaps& written);

// The folder of a saved file, with its final "/".
std::string FolderOfFile(const std::string& path);
