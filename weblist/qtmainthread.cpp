#include "weblist/qtmainthread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <exception>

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
    // The call runs behind every event posted before it, so hand-overs arrive first.
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        context_,
        [&Call, &error] {
            try {
                Call();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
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
