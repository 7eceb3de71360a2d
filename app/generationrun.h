// The generation run's Qt side: for each selected map, the writer frame of the sitemap core,
// a message-loop turn now and then so Stop and repaints get through, the save dialog and
// the copy of the temporary file.
#pragma once

#include "app/userprompts.h"

#include "sitemap/leftout.h"
#include "sitemap/mapjob.h"
#include "sitemap/mapoptions.h"
#include "sitemap/pagedates.h"
#include "sitemap/run.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

// What the run asks of the window while it writes.
class TRunHost {
public:
    virtual ~TRunHost() = default;
    // Tested before every row: true ends the walk of the map being written.
    virtual bool StopRequested() const = 0;
    // The maps chosen ("Site Map Type " and the URL list box). Read again before each map.
    virtual sitemap::MapChoice ChosenMaps() const = 0;
    // Whether Google entries get their "last modification" tag; asked for every entry.
    virtual bool LastModTicked() const = 0;
    virtual void ShowProgress(const QString& text, std::size_t done, std::size_t total) = 0;
    virtual std::optional<QString> AskSaveFileName(const TSaveFileRequest& request) = 0;
    // A copy to the chosen file failed; the run goes on with the next map.
    virtual void ReportCopyFailure(const QString& text) = 0;
    // Tells the person something about a map just saved, such as the parts of a split map.
    virtual void ShowMessage(const QString& text) = 0;
    // The choices of the "Options" group, read once per map; the classic maps by default.
    virtual sitemap::MapOptions ChosenMapOptions() const { return {}; }
    // Whether the saved XML map is named in the site folder's robots.txt; read after it is saved.
    virtual bool RobotsTxtSitemapTicked() const { return false; }
    // Where the "last modification" dates come from, read once per run; the file times by default.
    virtual sitemap::DateSource ChosenDateSource() const { return sitemap::DateSource::Mtime; }
    // The files the last run saved: in the site folder they are no pages of the site.
    virtual std::vector<std::string> SavedFiles() const { return {}; }
};

// The files a run saved where the person chose; empty where a map was not saved.
struct TWrittenMaps {
    std::vector<std::string> xml;  // the XML map's parts in order, then the map (their index)
    std::string html;
    std::string urlList;
    // The pages the maps left out and why, in list order.
    std::vector<sitemap::LeftOutPage> leftOut;

    bool Empty() const { return xml.empty() && html.empty() && urlList.empty(); }
};

// Writes the chosen maps of rows (in list order) with values, through temporary files in
// programFolder, the URL list last. A file error ends the run by
// travelling on; the open file is closed first. Returns what was saved. With the "last
// modification" box ticked the rows are dated first from the chosen source (its warnings shown
// as messages; git outside a work tree travels on as an error), and the content ledger is
// written beside the saved XML map at the end.
TWrittenMaps WriteSelectedMaps(TRunHost& host, const sitemap::RunValues& values, std::span<const sitemap::Row> rows,
                               const std::string& programFolder);

// WriteSelectedMaps with the rows' dates as they are. pageFacts, given, holds the rows' page
// facts read already (with the content dates), so that no map reads the pages again.
TWrittenMaps WriteMapsOfRows(TRunHost& host, const sitemap::RunValues& values, std::span<const sitemap::Row> rows,
                             const std::string& programFolder,
                             std::shared_ptr<sitemap::PageFactsMemo> pageFacts = {});

// Writes one map and offers it for saving. An XML map split into parts is copied with its
// parts beside the chosen file, and a message names them. Returns the files saved, the
// map last; none when the dialog was cancelled or the copy failed. The pages left out are told
// to leftOut when given; pageFacts, when given, keeps the pages' facts for the run's next map.
// With "only indexable pages" the site folder's robots.txt is read (a FileError when it cannot be).
// The map's warnings are shown in one message, but those in toldWarnings (when given), which
// an earlier map of the run showed; they are added to it.
std::vector<std::string> WriteAndOfferMap(TRunHost& host, sitemap::MapKind kind, const sitemap::RunValues& values,
                                          std::span<const sitemap::Row> rows, const std::string& programFolder,
                                          std::shared_ptr<sitemap::LeftOutLog> leftOut = {},
                                          std::shared_ptr<sitemap::PageFactsMemo> pageFacts = {},
                                          std::set<std::string>* toldWarnings = nullptr);
