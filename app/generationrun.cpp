#include "app/generationrun.h"

#include "app/writtenmaps.h"

#include "sitemap/atomicfile.h"
#include "sitemap/googlemap.h"
#include "sitemap/splitmap.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <functional>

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

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::vector<std::string> WriteAndOfferMap(TRunHost& host, sitemap::MapKind kind, const sitemap::RunValues& values,
                                          std::span<const sitemap::Row> rows, const std::string& programFolder)
{
    const sitemap::MapOptions options = host.ChosenMapOptions();
    const auto lastModTicked = [&host] { return host.LastModTicked(); };
    std::function<std::vector<std::string>(const std::string&)> copyTo;
    {
        TProgressPacer pacer(host, kind);
        sitemap::WalkHooks hooks;
        hooks.stopRequested = [&host] { return host.StopRequested(); };
        hooks.progress = [&pacer](std::size_t done, std::size_t total) { pacer.Row(done, total); };
        if (kind == sitemap::MapKind::Google) {
            sitemap::GoogleMapWriter writer(values, programFolder, lastModTicked, options);
            sitemap::TemporaryXmlMap temporary = sitemap::WriteTemporaryXmlMap(writer, programFolder, rows, hooks, options);
            copyTo = [temporary](const std::string& chosen) { return sitemap::CopyXmlMapFiles(temporary, chosen); };
        } else {
            const auto writer = sitemap::MakeWriter(kind, values, programFolder, lastModTicked, options);
            std::string temporary = sitemap::WriteTemporaryMap(kind, *writer, programFolder, rows, hooks);
            copyTo = [temporary](const std::string& chosen) {
                sitemap::CopyMapFile(temporary, chosen);
                return std::vector<std::string>{chosen};
            };
        }
    }

    const sitemap::MapTraits& traits = sitemap::TraitsOf(kind);
    TSaveFileRequest request;
    request.Title = FromView(traits.saveTitle);
    request.InitialDir = QFile::decodeName(QByteArray::fromStdString(values.siteFolder));
    request.DefaultExt = FromView(traits.defaultExt);
    request.FilterIndex = traits.filterIndex;
    request.FileName = FromView(traits.fileName);
    if (kind == sitemap::MapKind::Google && options.gzip)
        request.FileName += QStringLiteral(".gz");
    const std::optional<QString> chosen = host.AskSaveFileName(request);
    if (!chosen)
        return {};  // cancelled: the temporary file stays, nothing is copied
    std::vector<std::string> written;
    try {
        written = copyTo(QFile::encodeName(*chosen).toStdString());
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
    TWrittenMaps written;
    if (host.MapTypeIndex() == 0 || host.MapTypeIndex() == 2)
        written.xml = WriteAndOfferMap(host, sitemap::MapKind::Google, values, rows, programFolder);
    // Read again: the choice may have changed while the first map was written.
    if (host.MapTypeIndex() == 1 || host.MapTypeIndex() == 2)
        for (std::string& file : WriteAndOfferMap(host, sitemap::MapKind::Common, values, rows, programFolder))
            written.html = std::move(file);
    if (host.UrlListTicked())
        for (std::string& file : WriteAndOfferMap(host, sitemap::MapKind::UrlList, values, rows, programFolder))
            written.urlList = std::move(file);
    return written;
}
