// Where an exception that ended a threaded search is shown. The program shows it in its
// error box, the command line on standard error.
#pragma once

#include <functional>
#include <string>

namespace findfile {

// Called on the main thread with the exception's message.
using TExceptionDisplay = std::function<void(const std::string& Message)>;

// Replaces the display; an empty one restores the default, which writes to standard error.
void SetExceptionDisplay(TExceptionDisplay Display);

void ShowException(const std::string& Message);

}  // namespace findfile
