// The exit statuses of brindle-cli.
#pragma once

enum class ExitCode : int {
    Success = 0,      // the command ran, also when it found nothing
    Failure = 1,      // a location is missing or not a folder, something could not be read, or output failed
    Usage = 2,        // the command line could not be understood
    Interrupted = 128 // stopped by a signal: 128 + its number (130 for Ctrl-C)
};

constexpr int ToInt(ExitCode code)
{
    return static_cast<int>(code);
}

// The status after the work was stopped by Signal, as a shell reports a program it ended.
constexpr int InterruptedStatus(int Signal)
{
    return ToInt(ExitCode::Interrupted) + Signal;
}
