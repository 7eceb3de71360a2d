// Answers the main window's questions in place of a person, and remembers what was asked.
#pragma once

#include "app/userprompts.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class FakePrompts : public TUserPrompts {
public:
    QStringList messages, warnings, errors;
    std::vector<TSaveFileRequest> saveRequests;
    // One answer per save dialog, in order; an empty optional cancels. Without answers left,
    // the dialog is cancelled.
    std::deque<std::optional<QString>> saveAnswers;
    std::optional<QString> folderAnswer;
    int folderDialogs = 0;
    std::vector<QUrl> opened;
    // Runs while a save dialog "is shown", as a person's clicks would.
    std::function<void()> duringSaveDialog;

    void Message(QWidget*, const QString& text) override { messages << text; }
    void Warning(QWidget*, const QString& text) override { warnings << text; }
    void Error(QWidget*, const QString& text) override { errors << text; }
    std::optional<QString> SaveFileName(QWidget*, const TSaveFileRequest& request) override
    {
        saveRequests.push_back(request);
        if (duringSaveDialog)
            duringSaveDialog();
        if (saveAnswers.empty())
            return std::nullopt;
        // Moved out as a plain string: copying the optional trips a false maybe-uninitialized warning.
        const bool cancelled = !saveAnswers.front().has_value();
        QString answer = cancelled ? QString() : std::move(*saveAnswers.front());
        saveAnswers.pop_front();
        if (cancelled)
            return std::nullopt;
        return answer;
    }
    std::optional<QString> BrowseFolder(QWidget*, const QString&) override
    {
        ++folderDialogs;
        return folderAnswer;
    }
    void OpenInShell(const QUrl& target) override { opened.push_back(target); }
};
