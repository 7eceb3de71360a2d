// brindle: the desktop program.
#include "mainwindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brindle"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brindle"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/brindle.png")));

    TfrmMain frmMain;
    frmMain.show();
    return QApplication::exec();
}
