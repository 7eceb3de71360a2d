// The engine's way to the main thread, over Qt's event loop: a worker's call is queued to
// the GUI thread and waited for; the main thread turns its loop while it waits itself.
#pragma once

#include "findfile/mainthread.h"

class QObject;

namespace weblist {

class TQtMainThread : public findfile::TMainThread {
public:
    // Calls run in the thread of Context (the application object by default).
    explicit TQtMainThread(QObject* Context = nullptr);

    void RunAndWait(std::function<void()> Call) override;
    bool ProcessOneMessage() override;
    void ProcessMessagesUntil(const std::function<bool()>& Done) override;

private:
    QObject* context_;
};

}  // namespace weblist
