// How fast a threaded search of the Find dialog fills the found-files list, beside
// `brindle-cli find` on the same tree, and the longest time the main thread went unserved.
//
//   finddialog_fill TREE BRINDLE_CLI [RUNS] [MASKS]
//
// Prints the median times of both, their ratio, the longest gap between two ticks of a 1 ms
// timer on the main thread while the dialog searched, and the process's peak memory with the
// list full (MASKS "*" lists every file of the tree).
#include "weblist/findfiles.h"
#include "weblist/foundfilesmodel.h"
#include "weblist/qtmainthread.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QTableView>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double CliSeconds(const QString& Cli, const QString& Tree, const QString& Masks)
{
    QProcess cli;
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    cli.start(Cli, {QStringLiteral("find"), QStringLiteral("--masks"), Masks, Tree});
    cli.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e9;
}

struct DialogRun {
    double Seconds = 0;
    double LongestStallMs = 0;
    int Rows = 0;
};

DialogRun DialogSeconds(weblist::TMainForm& Form, weblist::TFoundFilesModel& List)
{
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, &Form, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    clock.start();
    sinceTick.start();
    ticks.start(1);
    Form.FindButtonClick();
    while (Form.FindFile.Busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    DialogRun run;
    run.Seconds = clock.nsecsElapsed() / 1e9;
    ticks.stop();
    run.LongestStallMs = longest;
    run.Rows = List.rowCount();
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: finddialog_fill TREE BRINDLE_CLI [RUNS] [MASKS]\n");
        return 2;
    }
    const QString tree = QString::fromLocal8Bit(argv[1]);
    const QString cli = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const QString masks = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("*.htm?;*.php");

    weblist::TQtMainThread mainThread;
    findfile::SetMainThread(&mainThread);
    weblist::TFoundFilesModel list;
    QTableView view;  // the list as the main window shows it
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.setShowGrid(false);
    view.setModel(&list);
    view.resize(800, 300);
    view.show();
    // The whole tree without the Subfolders dialog: the location's ">" sign searches its
    // subfolders while "&Include subfolders" stays unticked.
    const QString signedTree = QStringLiteral(">") + tree;
    weblist::TMainForm signedForm(nullptr, &list, [&signedTree] { return signedTree; });
    signedForm.Threaded->setChecked(true);
    signedForm.Subfolders->setChecked(false);
    signedForm.Filename->setText(masks);

    std::vector<double> cliTimes, dialogTimes;
    double stall = 0;
    int rows = 0;
    CliSeconds(cli, tree, masks);  // warm the caches once
    for (int i = 0; i < runs; ++i) {
        cliTimes.push_back(CliSeconds(cli, tree, masks));
        const DialogRun run = DialogSeconds(signedForm, list);
        dialogTimes.push_back(run.Seconds);
        stall = std::max(stall, run.LongestStallMs);
        rows = run.Rows;
    }
    const double cliMedian = Median(cliTimes);
    const double dialogMedian = Median(dialogTimes);
    std::printf("rows %d\nbrindle-cli find  %.3f s (median of %d)\nFind dialog fill  %.3f s (median of %d)\n"
                "ratio             %.2f (goal 1.30 at most)\nlongest main-thread stall %.1f ms (goal 50 at most)\n",
                rows, cliMedian, runs, dialogMedian, runs, dialogMedian / cliMedian, stall);
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory       %.1f MB with %d rows (goal 400 MB at most for 1,000,000)\n",
                usage.ru_maxrss / 1024.0, rows);
    // Sortable at that size: one click on the Name header, on the main thread.
    QElapsedTimer sortClock;
    sortClock.start();
    list.SortByColumn(weblist::TFoundFilesModel::colName);
    std::printf("sort by name      %.3f s\n", sortClock.nsecsElapsed() / 1e9);
    findfile::SetMainThread(nullptr);
    return 0;
}
