// The exit statuses of brindle-cli.
#pragma once

enum class ExitCode : int {
    Success = 0,      // the command ran, also when it found nothing
    Failure = 1,      // a location is missing or not a folder, something could not be read, or output failed
    Usage = 2,        // the command line could not be understood
    Interrupted = 130 // stopped by Ctrl-C
};

constexpr int ToInt(ExitCode code)
{
    return static_cast<int>(code);
}
