#include "weblist/qtmainthread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <exception>
#include <future>
#include <memory>

namespace weblist {

namespace {

// How often a wait wakes to test its condition when no event arrives: a worker that ends
// posts nothing once its last call has run.
constexpr int kWakeMs = 5;

}  // namespace

TQtMainThread::TQtMainThread(QObject* Context)
    : context_(Context ? Context : QCoreApplication::instance())
{
}

void TQtMainThread::RunAndWait(std::function<void()> Call)
{
    if (QThread::currentThread() == context_->thread()) {
        Call();
        return;
    }
    // The call runs behind every event posted before it, so hand-overs arrive first. The wait
    // is a future's rather than Qt's blocking connection, so that the thread checker sees it; a
    // call dropped unrun (its context gone) frees the promise, which ends the wait as well.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    QMetaObject::invokeMethod(
        context_,
        [&Call, done] {
            try {
                Call();
                done->set_value();
            } catch (...) {
                done->set_exception(std::current_exception());
            }
        },
        Qt::QueuedConnection);
    finished.get();  // rethrows what Call threw
}

bool TQtMainThread::ProcessOneMessage()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    return dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
}

void TQtMainThread::ProcessMessagesUntil(const std::function<bool()>& Done)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    QTimer wake;
    wake.start(kWakeMs);
    while (!Done()) {
        if (dispatcher)
            dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        else
            QThread::msleep(kWakeMs);
    }
}

}  // namespace weblist
