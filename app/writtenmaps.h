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

// Names the pages whose language versions do not hold together (the run's warnings), the
// first ten in full.
QString LanguageWarningsMessage(const std::vector<std::string>& warnings);

// The folder of a saved file, with its final "/".
std::string FolderOfFile(const std::string& path);
