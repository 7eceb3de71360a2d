// Everything the main window asks of the person or hands to the desktop: message boxes, the
// save and folder dialogs, and the shell's "open". Tests put their own answers in its place.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

// How the save dialog is set up before each showing.
struct TSaveFileRequest {
    QString Title;
    QString InitialDir;
    QString DefaultExt;  // without the dot
    int FilterIndex = 1; // 1-based, into SaveDialogFilters()
    QString FileName;
};

// The save dialog's filters in Qt's form: "XML", "HTML" (any name ending in "html" or
// ".htm") and "All Files".
QString SaveDialogFilters();

class TUserPrompts {
public:
    virtual ~TUserPrompts() = default;
    // A simple box with the application's title and an OK button.
    virtual void Message(QWidget* parent, const QString& text) = 0;
    virtual void Warning(QWidget* parent, const QString& text) = 0;
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // The chosen file name, or nothing when the dialog was cancelled.
    virtual std::optional<QString> SaveFileName(QWidget* parent, const TSaveFileRequest& request) = 0;
    // The chosen folder, or nothing when the dialog was cancelled.
    virtual std::optional<QString> BrowseFolder(QWidget* parent, const QString& start) = 0;
    // Opens a file or link with the desktop's program for it; failures are not reported.
    virtual void OpenInShell(const QUrl& target) = 0;
};

// The real boxes and dialogs.
class TDesktopPrompts : public TUserPrompts {
public:
    void Message(QWidget* parent, const QString& text) override;
    void Warning(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
    std::optional<QString> SaveFileName(QWidget* parent, const TSaveFileRequest& request) override;
    std::optional<QString> BrowseFolder(QWidget* parent, const QString& start) override;
    void OpenInShell(const QUrl& target) override;
};
