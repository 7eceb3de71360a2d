// brindle: the desktop program.
#include "app/buildconstants.h"
#include "app/commandline.h"
#include "app/errorbox.h"
#include "app/mainwindow.h"

#include "generated/brindleversion.h"
#include "findfile/exceptiondisplay.h"
#include "weblist/findfiles.h"
#include "weblist/foundfilesmodel.h"
#include "weblist/qtmainthread.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>

// Starts the program: the command line first, then the main window, the find dialog joined to it,
// and the event loop. AnswerHelpOrVersion runs before QApplication is constructed, and a start
// folder error returns EXIT_FAILURE before any window is made. The locals are destroyed in reverse
// order, so MainForm goes before the frmMain it points to. The exception display captures frmMain
// by reference and is therefore cleared once exec returns. SetStartFolder comes before show,
// because showEvent opens the start folder over the one kept from the last session.
int main(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("brindle"));
    QApplication::setApplicationVersion(QString::fromUtf8(BrindleVersion));
    QCommandLineParser commandLine;
    DescribeCommandLine(commandLine);
    AnswerHelpOrVersion(commandLine, argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Brindle"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/brindle.png")));
    // Ties the windows to the menu entry, so docks and Wayland show its name and icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(DesktopId));
    commandLine.process(app);
    const TStartFolder start = StartFolderOf(commandLine);
    if (!start.error.isEmpty()) {
        std::fprintf(stderr, "brindle: %s\nTry 'brindle --help' for more information.\n", qPrintable(start.error));
        return EXIT_FAILURE;
    }

    // A threaded search reaches the GUI thread through its event loop.
    weblist::TQtMainThread mainThread;
    findfile::SetMainThread(&mainThread);

    TfrmMain frmMain;
    weblist::TMainForm MainForm(&frmMain, &frmMain.FoundFilesModel(), [&frmMain] { return frmMain.LocalFolderText(); });
    frmMain.SetFindDialog(&MainForm);
    findfile::SetExceptionDisplay([&frmMain](const std::string& message) {
        ShowErrorBox(&frmMain, QString::fromUtf8(message.c_str()));
    });

    frmMain.SetStartFolder(start.folder);
    frmMain.show();
    const int result = QApplication::exec();
    findfile::SetExceptionDisplay({});
    return result;
}
