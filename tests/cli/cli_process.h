// Runs brindle-cli as a child process with its output on pipes.
#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves the declaration of environ to the program; posix_spawn gets it so the child sees
// the tests' environment.
extern char** environ;

namespace testsupport {

struct CliResult {
    int status = -1;  // the exit status, or 128 + the signal that ended the process
    std::string out;
    std::string err;
    bool stuck = false;  // still running when Finish's limit came: killed
};

class CliProcess {
public:
    // As root with AsNobody, the program runs as the user nobody (through setpriv).
    explicit CliProcess(const std::vector<std::string>& args, bool AsNobody = false)
    {
        std::vector<std::string> argv;
        if (AsNobody)
            argv = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
        argv.push_back(BRINDLE_CLI);
        argv.insert(argv.end(), args.begin(), args.end());
        // The pointers lead into the strings of argv, so they are taken after the last insertion,
        // which could still move them.
        std::vector<char*> raw;
        for (auto& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);

        int out[2], err[2];
        // Without O_CLOEXEC the child would keep the reading ends too; the copies made by dup2
        // below do not have the flag and stay open.
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        const int rc = posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ);
        // The parent's writing ends are closed next, or reading would never come to an end.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        outFd_ = out[0];
        errFd_ = err[0];
        if (rc != 0)
            throw std::runtime_error("cannot start " + argv[0]);
    }
    ~CliProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(outFd_);
        ::close(errFd_);
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    pid_t Pid() const { return pid_; }

    // Reads from standard output until Count bytes have come or the output ends.
    std::string ReadOutput(std::size_t count)
    {
        std::string data;
        char buffer[4096];
        while (data.size() < count) {
            // Asking for no more than what is missing leaves the rest in the pipe for Finish.
            const ssize_t n = ::read(outFd_, buffer, std::min(sizeof buffer, count - data.size()));
            if (n <= 0)
                break;
            data.append(buffer, static_cast<std::size_t>(n));
        }
        return data;
    }

    // Reads standard error until it holds text or ends; what was read goes to Finish's err too.
    bool ReadErrorUntil(const std::string& text)
    {
        char buffer[4096];
        while (err_.find(text) == std::string::npos) {
            const ssize_t n = ::read(errFd_, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            err_.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    // Reads both outputs to their end and waits for the process. With a limit, a process whose
    // outputs are still open after it is killed and said stuck, so that a test never hangs.
    CliResult Finish(std::string alreadyRead = {}, std::chrono::milliseconds limit = std::chrono::milliseconds(-1))
    {
        CliResult result;
        result.out = std::move(alreadyRead);
        result.err = std::move(err_);
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        std::string* sinks[2] = {&result.out, &result.err};
        const auto end = std::chrono::steady_clock::now() + limit;
        int open = 2;
        while (open > 0) {
            int wait = -1;
            if (limit.count() >= 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
                if (left.count() <= 0 && !result.stuck) {
                    result.stuck = true;
                    ::kill(pid_, SIGKILL);
                }
                wait = result.stuck ? -1 : static_cast<int>(left.count());
            }
            if (::poll(fds, 2, wait) < 0 && errno != EINTR)
                break;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[65536];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<std::size_t>(n));
                } else {
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return result;
    }

private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string err_;  // read by ReadErrorUntil
};

inline CliResult RunCli(const std::vector<std::string>& args, bool AsNobody = false)
{
    return CliProcess(args, AsNobody).Finish();
}

}  // namespace testsupport
