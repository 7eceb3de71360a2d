/*
 * Drives a Find dialog without a user, by queueing actions for the event loop before a search
 * starts. A test sets up the dialog's answer or the interruption first, then starts the search and
 * waits until it is idle.
 */
#include "tests/weblist/findfixture.h"

#include <QApplication>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace findtest {

bool FindDialog::WaitIdle()
{
    return QTest::qWaitFor([this] { return !Form.FindFile.Busy(); }, 20000);
}

void FindDialog::AnswerSubfolders(std::function<void(weblist::TfrmSubfolders&)> Choose, const QString& Button)
{
    // A zero timer fires when an event loop next runs, which is the modal dialog's own loop if the
    // search opens it straight away.
    QTimer::singleShot(0, &Form, [this, Choose, Button] {
        auto* sub = qobject_cast<weblist::TfrmSubfolders*>(QApplication::activeModalWidget());
        if (!sub)
            return;
        ++SubfolderDialogsAnswered;
        SubfolderItems.clear();
        const QString root = QString::fromStdString(Tree.Root());
        for (int i = 0; i < sub->FoundFiles->count(); ++i) {
            QString text = sub->FoundFiles->item(i)->text();
            if (text.startsWith(root))
                text.remove(0, root.size());
            SubfolderItems << text;
        }
        if (Choose)
            Choose(*sub);
        if (Button.isEmpty())
            sub->close();
        else
            sub->findChild<QPushButton*>(Button)->click();
    });
}

void FindDialog::InterruptAtFolder(int N, std::function<void()> Act)
{
    using findfile::TFindFile;
    auto original = Form.FindFile.OnFolderChange;
    // The counters are shared because the handler outlives this call, and atomic because a
    // threaded search uses them from two threads.
    auto entered = std::make_shared<std::atomic<int>>(0);
    auto acted = std::make_shared<std::atomic<bool>>(false);
    auto act = [Act, acted] {
        Act();
        acted->store(true);
    };
    Form.FindFile.OnFolderChange = [this, original, entered, act, acted, N](
                                       TFindFile& Sender, const std::string& Folder, findfile::TFolderIgnore& Ignore) {
        if (++*entered != N) {
            original(Sender, Folder, Ignore);
            return;
        }
        if (!Sender.Threaded) {
            // The handler's own turn of the event loop is where the user's action arrives.
            QTimer::singleShot(0, &Form, act);
            original(Sender, Folder, Ignore);
            return;
        }
        original(Sender, Folder, Ignore);
        QMetaObject::invokeMethod(&Form, act, Qt::QueuedConnection);
        // The worker stays in folder N until the action has run, so no later file slips in. An
        // abort also ends the wait.
        while (!Sender.Aborted() && !acted->load())
            std::this_thread::yield();
    };
}

}  // namespace findtest
