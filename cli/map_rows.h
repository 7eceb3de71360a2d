// How one entry that the search reports becomes a row of the maps.
#pragma once

#include "findfile/direntry.h"
#include "sitemap/mapwriter.h"

#include <string>

// The row for Name found in Folder (absolute, ending with "/"), where LocalFolder is the
// folder the maps describe (absolute, ending with "/"): its relative folder is Folder below
// LocalFolder, "/"-joined, empty for LocalFolder itself, and climbs with ".." for a folder
// outside it (an --include elsewhere).
// The row keeps the entry's last write time, so that the XML map need not read it again, and
// whether it is a regular file.
sitemap::Row MapRow(const std::string& Folder, const findfile::TSearchRec& Entry, const std::string& LocalFolder);

// The same into a row whose strings are used again: no memory is taken while they have room.
void FillMapRow(sitemap::Row& Row, const std::string& Folder, const findfile::TSearchRec& Entry,
                const std::string& LocalFolder);
