/*
 * Shows the application's prompts as modal Qt dialogs and passes links to the desktop. The save
 * dialog is built afresh from the request on each call, with its filters taken from the one list
 * that also gives the filter index its meaning. A cancelled dialog comes back as an empty
 * optional, so callers need not test for empty names.
 */
#include "app/userprompts.h"

#include "app/errorbox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

QString SaveDialogFilters()
{
    // The order matters: a request's FilterIndex counts these entries from 1, and ";;" is what
    // separates them.
    return QStringLiteral("XML (*.xml);;HTML (*html *htm);;All Files (*)");
}

void TDesktopPrompts::Message(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

void TDesktopPrompts::Warning(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
}

void TDesktopPrompts::Error(QWidget* parent, const QString& text)
{
    ShowErrorBox(parent, text);
}

std::optional<QString> TDesktopPrompts::SaveFileName(QWidget* parent, const TSaveFileRequest& request)
{
    QFileDialog dialog(parent, request.Title, request.InitialDir, SaveDialogFilters());
    dialog.setObjectName(QStringLiteral("JvSaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A file that exists may be chosen without a question, as the run always did.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(request.DefaultExt);
    const QStringList filters = SaveDialogFilters().split(QStringLiteral(";;"));
    // Index 2 selects the HTML entry; an index outside 1 to 3 is ignored and leaves the dialog's
    // own choice.
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.FilterIndex - 1));
    dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> TDesktopPrompts::BrowseFolder(QWidget* parent, const QString& start)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, QString(), start);
    // Qt returns a null string on cancel.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

void TDesktopPrompts::OpenInShell(const QUrl& target)
{
    QDesktopServices::openUrl(target);
}
