#include "generationrun.h"

#include <atomicfile.h>

#include <QCoreApplication>
#include <QFile>

#include <chrono>

namespace {

// A message-loop turn costs far more than writing a row; turning at most this often keeps
// the window responsive without slowing a long run.
constexpr std::chrono::milliseconds kTurnInterval{5};

// Progress after every row, but the status text and the loop turn only every few
// milliseconds, and once more when the walk ends so the last count stands.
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
        Flush();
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
};

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void WriteAndOfferMap(TRunHost& host, sitemap::MapKind kind, const sitemap::RunValues& values,
                      std::span<const sitemap::Row> rows, const std::string& programFolder)
{
    const auto writer = sitemap::MakeWriter(kind, values, programFolder, [&host] { return host.LastModTicked(); });
    std::string temporary;
    {
        TProgressPacer pacer(host, kind);
        sitemap::WalkHooks hooks;
        hooks.stopRequested = [&host] { return host.StopRequested(); };
        hooks.progress = [&pacer](std::size_t done, std::size_t total) { pacer.Row(done, total); };
        temporary = sitemap::WriteTemporaryMap(kind, *writer, programFolder, rows, hooks);
    }

    const sitemap::MapTraits& traits = sitemap::TraitsOf(kind);
    TSaveFileRequest request;
    request.Title = FromView(traits.saveTitle);
    request.InitialDir = QFile::decodeName(QByteArray::fromStdString(values.siteFolder));
    request.DefaultExt = FromView(traits.defaultExt);
    request.FilterIndex = traits.filterIndex;
    request.FileName = FromView(traits.fileName);
    const std::optional<QString> chosen = host.AskSaveFileName(request);
    if (!chosen)
        return;  // cancelled: the temporary file stays, nothing is copied
    try {
        sitemap::CopyMapFile(temporary, QFile::encodeName(*chosen).toStdString());
    } catch (const std::exception& error) {
        host.ReportCopyFailure(QString::fromStdString(error.what()));
    }
}

void WriteSelectedMaps(TRunHost& host, const sitemap::RunValues& values, std::span<const sitemap::Row> rows,
                       const std::string& programFolder)
{
    if (host.MapTypeIndex() == 0 || host.MapTypeIndex() == 2)
        WriteAndOfferMap(host, sitemap::MapKind::Google, values, rows, programFolder);
    // Read again: the choice may have changed while the first map was written.
    if (host.MapTypeIndex() == 1 || host.MapTypeIndex() == 2)
        WriteAndOfferMap(host, sitemap::MapKind::Common, values, rows, programFolder);
}
