// The desktop generation run over a large list, against the sitemap core writing the same rows
// with nothing around it (what `brindle-cli map` does once its search is done). Both maps,
// "last modification" on. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/dev/bench/generationrun_bench [rows] [site folder]
// A site folder that already holds the pages is used as it is (making 200,000 pages takes
// minutes); otherwise they are made there, or in a scratch folder. Each side runs twice and
// the faster time counts. Prints both times, their ratio, the longest time the window went without a message-loop
// turn, and the peak memory.
#include "weblist/foundfilesmodel.h"
#include "app/mainwindow.h"
#include "sitemap/programfolder.h"
#include "sitemap/run.h"
#include "app/userprompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr int kFilesPerFolder = 25;

// Answers every save dialog with a file in the scratch folder.
class ScratchPrompts : public TUserPrompts {
public:
    explicit ScratchPrompts(QString folder) : folder_(std::move(folder)) {}
    void Message(QWidget*, const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    void Warning(QWidget*, const QString& text) override { std::fprintf(stderr, "warning: %s\n", qPrintable(text)); }
    void Error(QWidget*, const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    std::optional<QString> SaveFileName(QWidget*, const TSaveFileRequest& request) override
    {
        return folder_ + u'/' + request.FileName;
    }
    std::optional<QString> BrowseFolder(QWidget*, const QString&) override { return std::nullopt; }
    void OpenInShell(const QUrl&) override {}

private:
    QString folder_;
};

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A site of rows pages, 25 to a folder, two folder levels deep; each page has a title.
// Pages already there are kept.
std::vector<weblist::TFoundFileRow> MakeSite(const std::string& site, int rows)
{
    const bool made = std::filesystem::exists(site + "made-" + std::to_string(rows));
    std::vector<weblist::TFoundFileRow> out;
    out.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        const int folder = i / kFilesPerFolder;
        const std::string relative = "s" + std::to_string(folder / 100) + "/d" + std::to_string(folder);
        const std::string name = "page" + std::to_string(i % kFilesPerFolder) + ".html";
        if (!made) {
            if (i % kFilesPerFolder == 0)
                std::filesystem::create_directories(site + relative);
            std::ofstream(site + relative + "/" + name)
                << "<html><head><title>Page " << i << "</title></head><body>text</body></html>\n";
        }
        out.push_back(weblist::TFoundFileRow{name, site + relative + "/", "1KB", "", relative});
    }
    std::ofstream(site + "made-" + std::to_string(rows));
    return out;
}

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Brindle"));
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;

    QTemporaryDir scratch;
    std::string site = argc > 2 ? std::string(argv[2]) : scratch.filePath(QStringLiteral("site")).toStdString();
    if (site.back() != '/')
        site += '/';
    const QString home = scratch.filePath(QStringLiteral("home"));
    const QString out = scratch.filePath(QStringLiteral("out"));
    std::filesystem::create_directories(home.toStdString());
    std::filesystem::create_directories(out.toStdString());
    qputenv("BRINDLE_HOME", home.toUtf8());

    const long peakAtStart = PeakKilobytes();
    std::fprintf(stderr, "making %d pages...\n", rows);
    std::vector<weblist::TFoundFileRow> listRows = MakeSite(site, rows);
    const long peakBeforeList = PeakKilobytes();

    // The core alone, as the command line writes the maps.
    std::vector<sitemap::Row> coreRows;
    for (const auto& row : listRows)
        coreRows.push_back(sitemap::Row{row.Caption, row.RelativeFolder.str()});
    const sitemap::RunValues values = sitemap::MakeRunValues(site, "example.com", 0);
    QElapsedTimer timer;
    const auto runCore = [&] {
        timer.restart();
        for (auto kind : {sitemap::MapKind::Google, sitemap::MapKind::Common}) {
            const auto writer = sitemap::MakeWriter(kind, values, sitemap::ProgramFolder(), [] { return true; });
            sitemap::WriteMapFile(
                *writer, out.toStdString() + "/core" + std::string(sitemap::TraitsOf(kind).fileName), coreRows);
        }
        return Seconds(timer);
    };

    TfrmMain window(std::make_shared<ScratchPrompts>(out));
    window.FoundFilesModel().AppendRows(std::move(listRows));
    // The URL first: a new URL fills the folder box with the folder remembered for it.
    window.findChild<QComboBox*>(QStringLiteral("edtURL"))->setEditText(QStringLiteral("example.com"));
    window.findChild<QLineEdit*>(QStringLiteral("edtLocalFolder"))->setText(QString::fromStdString(site));
    window.findChild<QCheckBox*>(QStringLiteral("chkLastMod"))->setChecked(true);
    window.show();
    QCoreApplication::processEvents();
    const long peakWithList = PeakKilobytes();  // the core's copy of the rows included

    // A repeating timer on the main thread: the longest gap between its ticks is the longest
    // time the window could not answer.
    qint64 longestGapNs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, &window, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    sinceTick.start();

    const auto runDesktop = [&] {
        sinceTick.restart();
        ticker.start();
        timer.restart();
        window.findChild<QAction*>(QStringLiteral("cmdStart"))->trigger();
        const double seconds = Seconds(timer);
        ticker.stop();
        return seconds;
    };
    double coreSeconds = runCore();
    double guiSeconds = runDesktop();
    coreSeconds = std::min(coreSeconds, runCore());
    guiSeconds = std::min(guiSeconds, runDesktop());

    std::printf("rows                      %d\n", rows);
    std::printf("core, both maps           %.3f s\n", coreSeconds);
    std::printf("desktop run, both maps    %.3f s\n", guiSeconds);
    std::printf("ratio                     %.2f (goal at most 1.5)\n", guiSeconds / coreSeconds);
    std::printf("longest loop gap          %.1f ms\n", static_cast<double>(longestGapNs) / 1e6);
    std::printf("peak memory: at start     %ld KB\n", peakAtStart);
    std::printf("peak memory: rows built   %ld KB\n", peakBeforeList);
    std::printf("peak memory: list shown   %ld KB (with the core's copy of the rows)\n", peakWithList);
    std::printf("peak memory: after runs   %ld KB\n", PeakKilobytes());
    return 0;
}
