// brindle: the desktop program.
#include "errorbox.h"
#include "mainwindow.h"

#include <exceptiondisplay.h>
#include <findfiles.h>
#include <foundfilesmodel.h>
#include <qtmainthread.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brindle"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brindle"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/brindle.png")));

    // A threaded search reaches the GUI thread through its event loop.
    weblist::TQtMainThread mainThread;
    findfile::SetMainThread(&mainThread);

    TfrmMain frmMain;
    weblist::TMainForm MainForm(&frmMain, &frmMain.FoundFilesModel(), [&frmMain] { return frmMain.LocalFolderText(); });
    frmMain.SetFindDialog(&MainForm);
    findfile::SetExceptionDisplay([&frmMain](const std::string& message) {
        ShowErrorBox(&frmMain, QString::fromUtf8(message.c_str()));
    });

    frmMain.show();
    const int result = QApplication::exec();
    findfile::SetExceptionDisplay({});
    return result;
}
