/*
 * Writes what a run would produce into a private temporary folder and compares it byte for byte
 * with the files in place. WriteMap and WriteText each take a fresh scratch name, write there and
 * record the pair of target and scratch file; WriteMap also records parts that would be removed.
 * Changed reads those records, so it has to come after the writes and before the destructor
 * deletes the folder.
 */
#include "sitemap/dryrun.h"

#include "sitemap/fileerror.h"
#include "sitemap/oldindex.h"
#include "sitemap/splitmap.h"
#include "sysio/fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace sitemap {

namespace {

// Keeps the final slash, so a file name can be appended directly: "out/map.xml" gives "out/", and
// a bare "map.xml" gives an empty string.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The files of one XML map written to scratch names, its index naming the parts as they would
// be named beside the target.
class ScratchFileSet : public MapFileSet {
public:
    ScratchFileSet(std::string stem, std::string target, bool gzip)
        : stem_(std::move(stem)), target_(std::move(target)), gzip_(gzip)
    {
    }

    std::string ScratchOf(int number) const { return stem_ + "-" + std::to_string(number); }
    std::string TargetOf(int number) const
    {
        return number == 0 ? target_ : FolderOf(target_) + PartFileName(target_, number, gzip_);
    }
    int Files() const { return files_; }

    // Number 0 is the map itself, 1 and up are its parts. The returned writer is valid only until
    // the next Open, MoveMapToFirstPart or Finish, since each of them closes and destroys it.
    LineWriter& Open(int number) override
    {
        CloseCurrent();
        // The maximum keeps the count when 0 is opened after the parts: with part 3 written,
        // files_ stays 4.
        files_ = std::max(files_, number + 1);
        current_.emplace(LineWriter::Create(ScratchOf(number)));
        if (gzip_)
            current_->CompressWithGzip();
        return *current_;
    }
    void MoveMapToFirstPart() override
    {
        CloseCurrent();
        if (std::rename(ScratchOf(0).c_str(), ScratchOf(1).c_str()) != 0)
            throw FileError("Cannot rename", ScratchOf(0), errno);
    }
    std::string PartUrl(const RunValues& values, int number) const override
    {
        // The qualifier is needed because this member hides the namespace's function of the same
        // name.
        return sitemap::PartUrl(values, target_, PartFileName(target_, number, gzip_));
    }
    void Finish() override { CloseCurrent(); }

private:
    void CloseCurrent()
    {
        if (current_) {
            current_->Close();
            current_.reset();
        }
    }

    std::string stem_;
    std::string target_;
    bool gzip_;
    int files_ = 0;
    std::optional<LineWriter> current_;
};

// The file's bytes; nothing when it is missing or is no regular file that can be read.
std::optional<std::string> BytesOf(const std::string& path)
{
    try {
        return sysio::ReadWholeFile(path);
    } catch (const sysio::IoError&) {
        return std::nullopt;
    }
}

}  // namespace

DryRun::DryRun()
{
    // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds the
    // folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "brindle-check-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw FileError("Cannot create", pattern, errno);
    scratch_ = pattern + "/";
}

DryRun::~DryRun()
{
    // With an error code remove_all reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
}

std::string DryRun::NextScratch()
{
    return scratch_ + std::to_string(count_++);
}

void DryRun::WriteMap(const MapJob& job, std::span<const Row> rows, const WalkHooks& hooks, const std::string& target)
{
    if (job.kind != MapKind::Google) {
        const std::string scratch = NextScratch();
        const auto writer = MakeWriter(job.kind, job.values, job.programFolder, job.lastModTicked, job.options);
        WriteMapFile(*writer, scratch, rows, hooks);
        files_.emplace_back(target, scratch);
        return;
    }
    GoogleMapWriter writer(job.values, job.programFolder, job.lastModTicked, job.options);
    ScratchFileSet files(NextScratch(), target, job.options.gzip);
    WriteXmlMap(writer, files, rows, hooks, job.options);
    std::vector<std::string> written;
    // Parts first, the map last, as a real run puts them in place.
    for (int n = 1; n < files.Files(); ++n) {
        files_.emplace_back(files.TargetOf(n), files.ScratchOf(n));
        written.push_back(files.TargetOf(n));
    }
    files_.emplace_back(target, files.ScratchOf(0));
    written.push_back(target);
    // Parts named by the index now at target but not written by this run would be left over.
    for (const std::string& listed : PartsListedByIndex(target, job.values))
        if (std::find(written.begin(), written.end(), listed) == written.end())
            removals_.push_back(listed);
}

void DryRun::WriteText(const std::string& target, std::string_view text)
{
    const std::string scratch = NextScratch();
    LineWriter out = LineWriter::Create(scratch);
    out.Write(text);
    out.Close();
    files_.emplace_back(target, scratch);
}

std::vector<std::string> DryRun::Changed() const
{
    std::vector<std::string> changed;
    for (const auto& [target, scratch] : files_) {
        const std::optional<std::string> now = BytesOf(target);
        // A missing target counts as changed by itself; two unreadable files would otherwise
        // compare equal as empty optionals.
        if (!now || now != BytesOf(scratch))
            changed.push_back(target);
    }
    for (const std::string& part : removals_) {
        // lstat does not follow links, so a dangling link still counts as a file to remove.
        struct stat st;
        if (::lstat(part.c_str(), &st) == 0)
            changed.push_back(part);
    }
    return changed;
}

}  // namespace sitemap
