// Waits on other programs that a stop ends: opening a FIFO that no program reads yet, writing
// into a pipe whose reader does not read. Whatever takes the signals (the command line's
// interrupt watch) asks for the stop; from then on every such wait of the process gives up.
#pragma once

#include <chrono>

namespace sysio {

// From any thread, as often as it comes; it holds for the rest of the process.
void StopWaiting();
bool WaitingStopped();

// Waits until fd can take bytes (or says why it cannot); false, errno EINTR, once a stop is
// asked for.
bool WaitUntilWritable(int fd);

// Waits for time; false, errno EINTR, when a stop is asked for first.
bool PauseUnlessStopped(std::chrono::milliseconds time);

}  // namespace sysio
