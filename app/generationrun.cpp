#include "app/generationrun.h"

#include "app/writtenmaps.h"
#include "sitemap/dateledger.h"

#include "sitemap/ownoutput.h"
#include "sitemap/robotsfile.h"


#include <QCoreApplication>
#include <QFile>

#include <chrono>

namespace {

// A message-loop turn costs far more than writing a row, and a new status text costs a
// repaint: turning the loop every few milliseconds keeps Stop and the window responsive,
// and a text ten times a second is as often as anyone can read it.
constexpr std::chrono::milliseconds kTurnInterval{5};
constexpr std::chrono::milliseconds kTextInterval{100};

// Progress after every row, but the loop turn and the status text only now and then, and
// the text once more when the walk ends so the last count stands.
class TProgressPacer {
public:
    TProgressPacer(TRunHost& host, sitemap::MapKind kind) : host_(host), kind_(kind) {}
    ~TProgressPacer() { Flush(); }

    void Row(std::size_t done, std::size_t total)
    {
        done_ = done;
        total_ = total;
        pending_ = true;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastTurn_ < kTurnInterval)
            return;
        if (now - lastText_ >= kTextInterval) {
            Flush();
            lastText_ = now;
        }
        QCoreApplication::processEvents();
        lastTurn_ = std::chrono::steady_clock::now();
    }

    void Flush()
    {
        if (!pending_)
            return;
        pending_ = false;
        host_.ShowProgress(QString::fromStdString(sitemap::ProgressText(kind_, done_, total_)), done_, total_);
    }

private:
    TRunHost& host_;
    sitemap::MapKind kind_;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
    bool pending_ = false;
    std::chrono::steady_clock::time_point lastTurn_{};
    std::chrono::steady_clock::time_point lastText_{};
};

// Writes the Sitemap line for the saved XML map (or its index) into the site folder's robots.txt;
// a map saved outside the site folder is named at the site's root, and the person told so.
void NameMapInRobotsTxt(TRunHost& host, const sitemap::RunValues& values, const std::string& savedMap)
{
    const sitemap::MapLocation where = sitemap::LocateMap(values.siteFolder, values.baseUrl, savedMap);
    if (const auto advice = sitemap::RobotsTxtOutOfReach(values.baseUrl, where.url)) {
        host.ShowMessage(QString::fromStdString(*advice));
        return;
    }
    sitemap::WriteSitemapLine(values.siteFolder, where.url);
    if (where.outsideSite)
        host.ShowMessage(QStringLiteral("robots.txt names the XML map as %1, but it was saved outside the site "
                                        "folder: the file must be uploaded to the site's root.")
                             .arg(QString::fromStdString(where.url)));
}

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::vector<std::string> WriteAndOfferMap(TRunHost& host, sitemap::MapKind kind, const sitemap::RunValues& values,
                                          std::span<const sitemap::Row> rows, const std::string& programFolder,
                                          std::shared_ptr<sitemap::LeftOutLog> leftOut,
                                          std::shared_ptr<sitemap::PageFactsMemo> pageFacts,
                                          std::set<std::string>* toldWarnings)
{
    sitemap::MapJob job{kind, values, programFolder, [&host] { return host.LastModTicked(); },
                        host.ChosenMapOptions()};
    job.options.leftOut = std::move(leftOut);
    job.options.dateSource = host.ChosenDateSource();
    if (const std::vector<std::string> saved = host.SavedFiles(); !saved.empty()) {
        auto own = std::make_shared<sitemap::OwnOutput>(values.siteFolder);
        for (const std::string& file : saved)
            own->Add(file);
        job.options.ownOutput = std::move(own);
    }
    std::vector<std::string> warnings;
    const auto tell = [&warnings, toldWarnings](const std::string& message) {
        if (!toldWarnings || toldWarnings->insert(message).second)
            warnings.push_back(message);
    };
    if (job.options.indexableOnly) {
        bool truncated = false;
        job.options.robotsTxt = sitemap::ReadCrawlerRules(values.siteFolder, values.baseUrl, nullptr, &truncated);
        if (truncated)
            tell(sitemap::RobotsTxtTruncatedWarning(values.siteFolder));
    }
    std::optional<sitemap::StagedMap> staged;
    {
        TProgressPacer pacer(host, kind);
        sitemap::WalkHooks hooks;
        hooks.stopRequested = [&host] { return host.StopRequested(); };
        hooks.progress = [&pacer](std::size_t done, std::size_t total) { pacer.Row(done, total); };
        hooks.pageFacts = std::move(pageFacts);
        hooks.warning = tell;
        staged.emplace(sitemap::StageMap(job, rows, hooks));
    }
    if (!warnings.empty())
        host.ShowMessage(MapWarningsMessage(warnings));

    const sitemap::MapTraits& traits = sitemap::TraitsOf(kind);
    TSaveFileRequest request;
    request.Title = FromView(traits.saveTitle);
    request.InitialDir = QFile::decodeName(QByteArray::fromStdString(values.siteFolder));
    request.DefaultExt = FromView(traits.defaultExt);
    request.FilterIndex = traits.filterIndex;
    request.FileName = QString::fromStdString(sitemap::MapFileName(kind, std::string(traits.fileName), job.options));
    const std::optional<QString> chosen = host.AskSaveFileName(request);
    if (!chosen)
        return {};  // cancelled: the temporary file stays, nothing is copied
    std::vector<std::string> written;
    try {
        written = staged->CopyTo(QFile::encodeName(*chosen).toStdString());
    } catch (const std::exception& error) {
        host.ReportCopyFailure(QString::fromStdString(error.what()));
        return {};
    }
    if (written.size() > 1)
        host.ShowMessage(SplitMapMessage(written));
    return written;
}

TWrittenMaps WriteSelectedMaps(TRunHost& host, const sitemap::RunValues& values, std::span<const sitemap::Row> rows,
                               const std::string& programFolder)
{
    // The dates go into the rows before any map is written. The content ledger is read from
    // the XML map's offered place in the site folder and written beside the chosen one.
    sitemap::DatedRows dated;
    if (host.LastModTicked() && host.ChosenMaps().Includes(sitemap::MapKind::Google)) {
        const sitemap::MapOptions options = host.ChosenMapOptions();
        const std::string offered = values.siteFolder + sitemap::MapFileName(
                                        sitemap::MapKind::Google,
                                        std::string(sitemap::TraitsOf(sitemap::MapKind::Google).fileName), options);
        dated = sitemap::DateRows(host.ChosenDateSource(), values, options, rows, sitemap::LedgerPathFor(offered));
        for (const std::string& warning : dated.warnings)
            host.ShowMessage(QString::fromStdString(warning));
        if (!dated.rows.empty())
            rows = dated.rows;
    }
    TWrittenMaps written = WriteMapsOfRows(host, values, rows, programFolder, dated.pageFacts);
    // Only after a run that saved the XML map and was not stopped: otherwise the old dates stay.
    if (!dated.ledgerPath.empty() && !written.xml.empty() && !host.StopRequested()) {
        dated.ledgerPath = sitemap::LedgerPathFor(written.xml.back());
        if (const auto leftAlone = sitemap::WriteLedger(dated))
            host.ShowMessage(QString::fromStdString(*leftAlone));
    }
    return written;
}

TWrittenMaps WriteMapsOfRows(TRunHost& host, const sitemap::RunValues& values, std::span<const sitemap::Row> rows,
                             const std::string& programFolder, std::shared_ptr<sitemap::PageFactsMemo> pageFacts)
{
    TWrittenMaps written;
    const auto leftOut = std::make_shared<sitemap::LeftOutLog>();
    std::set<std::string> toldWarnings;
    // With only indexable pages every map reads the pages: the first reads them for all.
    if (!pageFacts && host.ChosenMapOptions().indexableOnly)
        pageFacts = std::make_shared<sitemap::PageFactsMemo>();
    using sitemap::MapKind;
    // The choice is read again before each map: it may have changed while the one before was written.
    for (const MapKind kind : {MapKind::Google, MapKind::Common, MapKind::UrlList}) {
        if (!host.ChosenMaps().Includes(kind))
            continue;
        std::vector<std::string> files =
            WriteAndOfferMap(host, kind, values, rows, programFolder, leftOut, pageFacts, &toldWarnings);
        if (kind == MapKind::Google && !files.empty() && host.RobotsTxtSitemapTicked())
            NameMapInRobotsTxt(host, values, files.back());
        if (kind == MapKind::Google)
            written.xml = std::move(files);
        else if (!files.empty())
            (kind == MapKind::Common ? written.html : written.urlList) = std::move(files.back());
    }
    written.leftOut = leftOut->Pages();
    return written;
}
