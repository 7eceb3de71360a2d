// The generation run without its windows: the values a run computes once and hands to both
// writers, the path of a row, and the writer frame that walks the rows into a file.
//
// A desktop run does, per selected map:
//   auto values = sitemap::MakeRunValues(folderText, urlText, zone);
//   auto writer = sitemap::MakeWriter(kind, values, sitemap::ProgramFolder(), lastModTicked);
//   auto temp = sitemap::WriteTemporaryMap(kind, *writer, sitemap::ProgramFolder(), rows, hooks);
//   ... ask for a name, then sitemap::CopyMapFile(temp, chosen);
// The command line writes straight to the target with WriteMapFile.
#pragma once

#include "sitemap/factsmemo.h"
#include "sitemap/mapoptions.h"
#include "sitemap/mapwriter.h"
#include "sitemap/pagereader.h"
#include "sitemap/rowsource.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sitemap {

class ContentDating;

// The message for the first missing input ("...!"), or nothing when both are given.
// Texts of blanks count as given.
std::optional<std::string> MissingInputMessage(std::string_view folderText, std::string_view urlText);

// Appends "/" unless the folder already ends in one.
std::string NormaliseSiteFolder(std::string_view folderText);

// Puts "http://" in front unless the URL holds "http://" or "https://" anywhere (any letter
// case), percent-encodes blanks and bytes from 0x80 in its path as row paths are (escapes
// already there stay), then appends "/" unless it ends in one.
std::string NormaliseBaseUrl(std::string_view urlText);

// Why the URL, once normalised, cannot be a site's base URL, as a message for the user; nothing
// when it can. It must have the http or https scheme and a host (with a port of digits, if
// any) and hold no user name or password (every loc would show it), no control byte, query or
// fragment: anything else makes a broken map.
std::optional<std::string> BaseUrlProblem(std::string_view urlText);

// Thrown by MakeRunValues for a URL that BaseUrlProblem refuses; what() is the message.
class BadBaseUrl : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Sign, two digits and ":00": 3 gives "+03:00", -10 gives "-10:00".
std::string ZoneDesignator(int zoneHours);

struct RunValues {
    std::string siteFolder;      // ends in "/"; pages are read as siteFolder + row path
    std::string baseUrl;         // holds a scheme, ends in "/"
    int zoneHours = 0;           // -12 to 13
    std::string zoneDesignator;  // ZoneDesignator(zoneHours)
    // When the run began (seconds since 1970, UTC): no lastmod is later. Empty: no bound.
    std::optional<std::int64_t> runStart;
};

// Throws BadBaseUrl when BaseUrlProblem refuses the URL. A host with letters beyond ASCII is
// written in its ASCII form (WithAsciiHost); in the modern style scheme and host are written in
// lower case. The run starts now.
RunValues MakeRunValues(std::string_view folderText, std::string_view urlText, int zoneHours,
                        MapStyle style = MapStyle::Classic);

// relativeFolder + "/" + caption (the caption alone for an empty folder), every byte kept: a
// blank is part of a file name. Empty (a row without a caption, or no regular file) means the row
// gives no entry.
std::string RowPath(const Row& row);
// The same into path, whose room is kept from one row to the next.
void AssignRowPath(std::string& path, const Row& row);

// UrlList is the protocol's plain text form: the XML map's URLs, one per line.
enum class MapKind { Google, Common, UrlList };

// The fixed values of each map that the run and its save dialog use.
struct MapTraits {
    std::string_view name;           // "Google Site Map"
    std::string_view temporaryName;  // in the program folder
    std::string_view progressLabel;  // "Google Site Map: "
    std::string_view saveTitle;
    std::string_view defaultExt;
    int filterIndex;                 // 1 = XML, 2 = HTML, 3 = all files
    std::string_view fileName;       // the name offered for saving
};

const MapTraits& TraitsOf(MapKind kind);

// "Google Site Map: 7 of 120".
std::string ProgressText(MapKind kind, std::size_t done, std::size_t total);

// The writer of one map. lastModTicked is asked before every Google entry whether it gets a
// lastmod line (the desktop box may change during a run); an empty function means no.
std::unique_ptr<MapWriter> MakeWriter(MapKind kind, const RunValues& values, const std::string& programFolder,
                                      std::function<bool()> lastModTicked = {}, const MapOptions& options = {});

struct WalkHooks {
    // Tested before every row; true leaves the walk (the tail is still written).
    std::function<bool()> stopRequested;
    // After every row, also one that gave no entry: rows done so far and all rows.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // Given, the facts of the pages are read by the first walk over these rows and recalled by
    // the walks after it (the maps of one run); empty: each walk reads the pages itself.
    std::shared_ptr<PageFactsMemo> pageFacts;
    // A fault of the site the map shows but cannot mend (language versions that do not hold
    // together), told once the map is written.
    std::function<void(const std::string& message)> warning;
    // Given, a page that cannot be read is told here with its row, and the walk goes on with
    // the next row; empty: the error leaves the walk.
    std::function<void(const Row& row, const std::string& rowPath, std::exception_ptr error)> pageUnread;
    // Given, every page is read whole, never recalled, and its row dated by its content before
    // its entry is written; the walk must read the pages (a pages folder).
    std::shared_ptr<ContentDating> contentDates;
};

using RowEntry = std::function<void(const Row& row, const std::string& rowPath, const PageFacts& facts)>;

// Hands every row with a non-empty row path to entry, in order. Asks hooks.stopRequested
// before every row and reports progress after every row, also one that gave no entry. With a
// pagesFolder, each row's page there is read once, on helper threads ahead of its turn, and its
// facts handed on with the row; without, the facts are empty.
void WalkRows(std::span<const Row> rows, const WalkHooks& hooks, const std::string& pagesFolder,
              const RowEntry& entry);
// The same over rows as they come; progress has 0 for all rows when their number is not known
// ahead. Rows that do not stay valid past their turn are copied for the helpers.
void WalkRows(RowSource& rows, const WalkHooks& hooks, const std::string& pagesFolder, const RowEntry& entry);

// Head, one entry per row with a non-empty row path, tail. Errors travel as FileError.
void WriteMap(MapWriter& writer, LineWriter& out, std::span<const Row> rows, const WalkHooks& hooks = {});

// The desktop frame: writes the map to its temporary file in the program folder (created or
// cut to nothing) and returns that file's path. The file is left there. On an error the file
// is closed with what was written so far and the error travels on.
std::string WriteTemporaryMap(MapKind kind, MapWriter& writer, const std::string& programFolder,
                              std::span<const Row> rows, const WalkHooks& hooks = {});

// Writes the map into target atomically: a failure leaves target as it was.
void WriteMapFile(MapWriter& writer, const std::string& target, std::span<const Row> rows,
                  const WalkHooks& hooks = {});

}  // namespace sitemap
