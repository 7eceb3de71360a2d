/*
 * Writes new contents through a line writer that compares them with the present target, then
 * either keeps that target or syncs and renames the new file over it. Finish does the closing and
 * comparing, on the caller's thread or in the background, and Commit needs its outcome before it
 * may rename.
 */
#include "sitemap/atomicfile.h"

#include "sitemap/fileerror.h"

#include "sysio/fileio.h"

#include <cerrno>
#include <fcntl.h>

namespace sitemap {

AtomicFile::AtomicFile(std::string target) : file_(std::move(target)), writer_(file_.Fd(), file_.Target(), false)
{
    writer_.SyncAsItGoes();  // Commit syncs it
    writer_.CompareWith(file_.OpenTarget());
}

AtomicFile::~AtomicFile() = default;

void AtomicFile::Retarget(std::string newTarget)
{
    file_.Retarget(std::move(newTarget));
    // The comparison begun in the constructor was with the old name's file, so it starts again
    // with the new one's.
    writer_.CompareWith(file_.OpenTarget());
}

void AtomicFile::Finish()
{
    writer_.Close();
    if (writer_.SameAsCompared())
        file_.KeepTarget();
    else
        file_.Sync();
}

void AtomicFile::FinishInBackground()
{
    // A second call starts nothing, so Finish cannot run twice at once.
    if (!finishing_.valid())
        finishing_ = std::async(std::launch::async, [this] { Finish(); });
}

void AtomicFile::Commit()
{
    if (finishing_.valid())
        finishing_.get();  // rethrows what the finish met
    else
        Finish();
    file_.Commit();
}

void CopyMapFile(const std::string& source, const std::string& target)
{
    const sysio::UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in)
        throw FileError("Cannot open", source, errno);
    AtomicFile out(target);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = sysio::ReadSome(in.get(), buffer, sizeof buffer);
        if (n < 0)
            throw FileError("Cannot read", source, errno);
        if (n == 0)
            break;
        out.writer().Write(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    out.Commit();
}

}  // namespace sitemap
