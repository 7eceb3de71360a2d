#include "sitemap/atomicfile.h"

#include "sitemap/fileerror.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <fcntl.h>
#include <unistd.h>

namespace sitemap {

namespace {

// A fresh name beside the target, short whatever the target's name, so that a target whose
// name is as long as names may be still gets one. O_EXCL below makes a clash fail instead of
// sharing a file.
std::string TemporaryNameFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    char name[32];
    std::snprintf(name, sizeof name, ".brindle-%08x.tmp", seed + counter.fetch_add(1) * 0x9E3779B9u);
    const std::size_t slash = target.rfind('/');
    return (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + name;
}

}  // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target))
{
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary_ = TemporaryNameFor(target_);
        // 0666 lets the umask give the map the mode of any new file: it is for others to read.
        fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            throw FileError("Cannot create", target_, errno);
    }
    // Errors while writing name the target: the temporary file is an inner detail.
    writer_.emplace(fd, target_);
}

AtomicFile::~AtomicFile()
{
    if (committed_)
        return;
    writer_.reset();
    ::unlink(temporary_.c_str());
}

void AtomicFile::Commit()
{
    writer_->Sync();
    writer_->Close();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        throw FileError("Cannot replace", target_, errno);
    committed_ = true;
}

void CopyMapFile(const std::string& source, const std::string& target)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw FileError("Cannot open", source, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closeIn{in};

    AtomicFile out(target);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("Cannot read", source, errno);
        }
        if (n == 0)
            break;
        out.writer().Write(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    out.Commit();
}

}  // namespace sitemap
