#include "findfile/searchthread.h"

#include "findfile/exceptiondisplay.h"
#include "findfile/findfile.h"
#include "findfile/mainthread.h"

#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace findfile {

namespace {

TMainThread& RequireMainThread()
{
    TMainThread* main = findfile::MainThread();
    if (!main)
        throw std::logic_error("A threaded search needs a main thread to finish on");
    return *main;
}

// Nice values for the priorities; raising one needs privileges, and without them the
// worker simply keeps the normal priority.
int NiceValue(TThreadPriority priority)
{
    switch (priority) {
    case tpIdle: return 19;
    case tpLowest: return 10;
    case tpLower: return 5;
    case tpNormal: return 0;
    case tpHigher: return -5;
    case tpHighest: return -10;
    case tpTimeCritical: return -20;
    }
    return 0;
}

}  // namespace

TSearchThread::TSearchThread(TFindFile& FindFile) : FindFile(FindFile), mainThread_(RequireMainThread()) {}

TSearchThread::~TSearchThread()
{
    if (thread_.joinable())
        thread_.join();
}

void TSearchThread::Start()
{
    thread_ = std::thread(&TSearchThread::Execute, this);
}

void TSearchThread::Execute()
{
    workerId_ = std::this_thread::get_id();
    if (const int nice = NiceValue(FindFile.ThreadPriority); nice != 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice);

    std::optional<std::string> failure;
    try {
        FindFile.SearchTargets();
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "Unknown error in the search";
    }

    // The end of the search runs on the main thread, behind every call that the search's
    // handlers queued there before; nothing may escape back onto this thread.
    mainThread_.RunAndWait([this, &failure] {
        try {
            if (failure)
                ShowException(*failure);
            FindFile.ThreadTerminated(*this);
        } catch (const std::exception& e) {
            ShowException(e.what());
        } catch (...) {
            ShowException("Unknown error at the end of the search");
        }
    });
}

}  // namespace findfile
