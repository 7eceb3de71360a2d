/*
 * Keeps one process-wide display function and passes messages to it, or to standard error when
 * none is set.
 */
#include "findfile/exceptiondisplay.h"

#include <cstdio>
#include <mutex>

namespace findfile {

namespace {

std::mutex displayMutex;
TExceptionDisplay display;  // guarded by displayMutex

}  // namespace

void SetExceptionDisplay(TExceptionDisplay Display)
{
    std::lock_guard lock(displayMutex);
    display = std::move(Display);
}

void ShowException(const std::string& Message)
{
    // Called from a copy, outside the lock, so a display may itself call SetExceptionDisplay
    // without deadlock.
    TExceptionDisplay show;
    {
        std::lock_guard lock(displayMutex);
        show = display;
    }
    if (show)
        show(Message);
    else
        std::fprintf(stderr, "%s\n", Message.c_str());
}

}  // namespace findfile
