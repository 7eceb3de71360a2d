// The options of `brindle-cli find` and how they become search criteria.
#pragma once

#include "findfile/criteria.h"
#include "findfile/filetime.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FindOptions {
    std::vector<std::string> Locations;
    std::string Masks = "*.htm?;*.php";
    bool NoSubfolders = false;
    std::uint16_t MinLevel = 0;
    std::uint16_t MaxLevel = 0;
    std::vector<std::string> SkipFolders;
    std::vector<std::string> Include;
    std::vector<std::string> Exclude;
    findfile::TFileAttributes Attributes{findfile::ffArchive, findfile::ffReadonly, findfile::ffHidden,
                                         findfile::ffSystem};
    bool ExactAttributes = false;
    std::uint32_t MinSize = 0;
    std::uint32_t MaxSize = 0;
    findfile::TDateTimeCriteria Times;
    std::string Phrase;
    bool CaseSensitive = false;
    bool WholeWord = false;
    bool Threaded = false;
    bool NullSeparated = false;
    bool Quiet = false;
};

// Adds the `find` subcommand, whose parsed values land in Options.
CLI::App* AddFindCommand(CLI::App& App, FindOptions& Options);

// Adds the options that shape the search (masks to --threaded, not the locations and not
// how results are printed) to Command, so that every command searches as `find` does.
void AddSearchOptions(CLI::App* Command, FindOptions& Options);

// The criteria the options stand for; every location is a folder of its own.
findfile::TSearchCriteria ToCriteria(const FindOptions& Options);

// "YYYY-MM-DD", "HH:MM[:SS]" or "YYYY-MM-DDTHH:MM[:SS]" as a local date-time bound of the
// given side: a whole day, a time of day on any day, or a moment (midnight included);
// nothing when the text is not one of these or names no real date or time.
std::optional<findfile::TDateTime> ParseDateTimeBound(std::string_view Text,
                                                      findfile::TBoundSide Side = findfile::TBoundSide::Before);

// A comma list of archive, readonly, hidden, system, directory; nothing when a name is unknown.
std::optional<findfile::TFileAttributes> ParseAttributeList(std::string_view Text);
