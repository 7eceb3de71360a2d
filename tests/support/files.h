// Helpers for the files in a test's folder (tests/support/testtree.h makes the folder): whole
// files written and read back, a count of what a folder holds, and FIFOs that must not hang a test.
#pragma once

#include "tests/support/testtree.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text cut at each end mark ("\n", "\r\n"); a last line without one counts too.
inline std::vector<std::string> SplitLines(const std::string& text, const std::string& end = "\n")
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t stop = text.find(end, start);
        if (stop == std::string::npos)
            stop = text.size();
        lines.push_back(text.substr(start, stop - start));
        start = stop + end.size();
    }
    return lines;
}

// The names in the folder, to see that no temporary file was left behind.
inline int CountEntries(const std::filesystem::path& folder)
{
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// After a few seconds, opens the FIFO for writing now and then until the scope ends, so that
// a reader that blocks on it fails the test rather than hanging it.
class TFifoRescue {
public:
    explicit TFifoRescue(std::string fifo)
        : thread_([fifo = std::move(fifo), done = done_.get_future()] {
              auto wait = std::chrono::seconds(5);
              while (done.wait_for(wait) == std::future_status::timeout) {
                  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0)
                      ::close(fd);
                  wait = std::chrono::seconds(1);
              }
          })
    {
    }
    ~TFifoRescue()
    {
        done_.set_value();
        thread_.join();
    }

private:
    std::promise<void> done_;
    std::thread thread_;
};

inline bool IsFifo(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace testsupport
