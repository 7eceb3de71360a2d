#include "findfile/findfile.h"

#include "findfile/mainthread.h"
#include "findfile/matching.h"
#include "findfile/scopeexit.h"
#include "findfile/searchthread.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <thread>

namespace findfile {

TFindFile::TFindFile() = default;

TFindFile::~TFindFile()
{
    destroying_ = true;
    if (busy_)
        Abort();
    // A worker may still run when its search was aborted from the worker itself.
    if (searchThread_)
        WaitForWorker();
    finishedThread_.reset();
}

void TFindFile::DoSearchBegin()
{
    if (OnSearchBegin && !destroying_)
        OnSearchBegin(*this);
}

void TFindFile::DoSearchFinish()
{
    if (OnSearchFinish && !destroying_)
        OnSearchFinish(*this);
}

void TFindFile::DoSearchAbort()
{
    if (OnSearchAbort && !destroying_)
        OnSearchAbort(*this);
}

TFolderIgnore TFindFile::DoFolderChange(const std::string& Folder)
{
    TFolderIgnore answer = fiNone;
    if (!aborted_ && OnFolderChange) {
        std::lock_guard lock(lock_);
        // Abort may have passed the lock while this thread waited for it.
        if (!aborted_)
            OnFolderChange(*this, Folder, answer);
    }
    return answer;
}

void TFindFile::DoFileMatch(const std::string& Folder, const TSearchRec& FileInfo)
{
    if (!aborted_ && OnFileMatch) {
        std::lock_guard lock(lock_);
        if (!aborted_)
            OnFileMatch(*this, Folder, FileInfo);
    }
}

void TFindFile::DoReadError(const std::string& Path, int Error)
{
    if (!aborted_ && OnReadError) {
        std::lock_guard lock(lock_);
        if (!aborted_)
            OnReadError(*this, Path, Error);
    }
}

bool TFindFile::IsAcceptedFile(const std::string& Folder, const TSearchRec& FileInfo)
{
    if (aborted_)
        return false;
    if (&FileInfo == knownEntry_)
        return knownAccepted_;
    return targetSearch_->Matches(Folder, FileInfo);
}

void TFindFile::Execute()
{
    if (busy_)
        return;
    // The worker of the last search has finished its work on the main thread; let it go.
    finishedThread_.reset();

    if (!Threaded) {
        try {
            StartSearch();
            SearchTargets();
        } catch (...) {
            FinishSearch();
            throw;
        }
        FinishSearch();
        return;
    }

    try {
        StartSearch();
        auto worker = std::make_unique<TSearchThread>(*this);
        searchThread_ = worker.get();
        try {
            worker->Start();
        } catch (...) {
            searchThread_ = nullptr;
            throw;
        }
        worker.release();  // owned through searchThread_ until its termination handling
    } catch (...) {
        FinishSearch();
        throw;
    }
}

void TFindFile::Abort()
{
    if (!busy_ || aborted_.exchange(true))
        return;

    if (OnWorkerThread()) {
        // The worker cannot wait for itself: it stops at its next test of Aborted, and
        // the main thread raises OnSearchAbort and, later, OnSearchFinish.
        searchThread_->MainThread().RunAndWait([this] { DoSearchAbort(); });
        return;
    }

    // Wait until no folder or file handler runs, keeping the main thread's messages flowing
    // so that a handler waiting for the main thread can finish.
    abortPending_ = true;
    TMainThread* main = searchThread_ ? &searchThread_->MainThread() : findfile::MainThread();
    // A plain try-and-sleep: a timed lock would hide the wait from the thread checker.
    using namespace std::chrono_literals;
    while (!lock_.try_lock()) {
        if (!(main && main->ProcessOneMessage()))
            std::this_thread::sleep_for(1ms);
    }
    lock_.unlock();

    // The worker's termination handling may have run among those messages and raised
    // OnSearchAbort before finishing.
    if (abortPending_) {
        abortPending_ = false;
        DoSearchAbort();
    }
    if (searchThread_)
        WaitForWorker();
}

void TFindFile::WaitForWorker()
{
    std::unique_ptr<TSearchThread> worker(searchThread_);
    worker->FreeOnTerminate = false;
    worker->Terminate();
    // The termination handling clears searchThread_ on the main thread.
    worker->MainThread().ProcessMessagesUntil([this] { return searchThread_ == nullptr; });
}

bool TFindFile::OnWorkerThread() const
{
    return searchThread_ && searchThread_->IsCurrentThread();
}

void TFindFile::StartSearch()
{
    busy_ = true;
    aborted_ = false;
    abortPending_ = false;
    targetSearch_ = std::make_unique<TTargetSearch>(criteria_);
    DoSearchBegin();
}

void TFindFile::FinishSearch()
{
    ScopeExit idle([this] {
        targetSearch_.reset();
        currentTarget_ = nullptr;
        busy_ = false;
    });
    DoSearchFinish();
}

void TFindFile::ThreadTerminated(TSearchThread& Sender)
{
    searchThread_ = nullptr;
    if (Sender.FreeOnTerminate)
        finishedThread_.reset(&Sender);
    if (abortPending_) {
        abortPending_ = false;
        DoSearchAbort();
    }
    FinishSearch();
}

namespace {

// How many folders the helpers may hold listed ahead of the walk: enough to keep them busy
// over a run of small folders, few enough that a skipped folder costs little.
constexpr std::size_t kFoldersAhead = 128;
// A walk that only lists folders is bound by the walking thread: a few helpers keep it fed, and
// more only slow it, competing with it for the process's locks and the machine's caches. A
// search for text reads files on every core.
constexpr unsigned kHelpersForListing = 6;

}  // namespace

void TFindFile::SearchTargets()
{
    if (targetSearch_->HasContentTest())
        fileTest_ = [this](const std::string& Folder, const TFolderListing& Listing, const TFolderListing::Entry& E,
                           TListedFolder::File& File) { return TestListedFile(Folder, Listing, E, File); };
    ScopeExit noTest([this] { fileTest_ = nullptr; });
    const unsigned helpers = HelperThreads >= 0 ? static_cast<unsigned>(HelperThreads)
                             : fileTest_         ? THelperCrew::SuitableHelpers()
                                                 : std::min(THelperCrew::SuitableHelpers(), kHelpersForListing);
    auto walkTargets = [this](TFolderAhead* ahead) {
        int i = targetSearch_->TargetFolders.Count();
        while (!aborted_ && i > 0) {
            --i;
            currentTarget_ = &targetSearch_->TargetFolders.Items(i);
            WalkTarget(ahead ? ahead->Start(*currentTarget_) : nullptr);
        }
    };

    // With helpers, they list the folders ahead of the walk and describe their files; for a
    // search for text they read those files too, so that the walk mostly reports.
    if (helpers == 0) {
        walkTargets(nullptr);
        return;
    }
    THelperCrew crew(helpers);
    TFolderAhead ahead(kFoldersAhead, fileTest_);
    ahead_ = &ahead;
    ScopeExit noAhead([this] { ahead_ = nullptr; });
    crew.RunBeside([&ahead] { ahead.HelperWork(); },
                   [&] {
                       ScopeExit stop([&ahead] { ahead.Stop(); });
                       walkTargets(&ahead);
                   });
}

namespace {

// Every folder this near the top keeps its descriptor while its subfolders are searched; below,
// only one whenever the names since the last kept one would make too long a path to open. The
// others keep theirs until a subfolder of theirs stays open in turn.
constexpr std::size_t kAlwaysKeptLevels = 64;
constexpr std::size_t kMaxPathFromKept = 2048;

// The last level stands for every one below it.
std::uint16_t LevelOf(std::size_t Depth)
{
    return static_cast<std::uint16_t>(std::min<std::size_t>(Depth, std::numeric_limits<std::uint16_t>::max()));
}

}  // namespace

std::pair<int, const char*> TFindFile::PathFromOpen()
{
    OpenFolderFrame& above = openFolders_.back();
    std::size_t open = openFolders_.size() - 1;
    while (!openFolders_[open].Fd)
        --open;  // the target folder at the bottom of the stack is always kept
    const OpenFolderFrame& kept = openFolders_[open];
    if (&kept != &above) {
        // The folder above was let go while a subfolder was searched: opened again by name from
        // the nearest kept one, it serves the rest of its subfolders. Should that fail, the
        // whole path from the kept one fails as it must.
        const std::string path(folder_, kept.PathLength, above.PathLength - kept.PathLength);
        above.Fd = UniqueFd(::openat(kept.Fd.get(), path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!above.Fd)
            return {kept.Fd.get(), folder_.c_str() + kept.PathLength};
    }
    // The name is the end of the current path, its closing "/" kept.
    return {above.Fd.get(), folder_.c_str() + above.PathLength};
}

bool TFindFile::OpenFolder(TFolderListing& Listing)
{
    bool opened = false;
    if (openFolders_.empty()) {
        opened = Listing.Open(folder_);
    } else {
        const auto [fd, path] = PathFromOpen();
        opened = Listing.OpenAt(fd, path);
    }
    if (Listing.Error() != 0)
        DoReadError(folder_, Listing.Error());
    return opened;
}

bool TFindFile::FolderStillThere(const FolderId& Id)
{
    struct stat st {};
    int result = 0;
    if (openFolders_.empty()) {
        result = ::stat(folder_.c_str(), &st);
    } else {
        const auto [fd, path] = PathFromOpen();
        result = ::fstatat(fd, path, &st, 0);
    }
    return result == 0 && S_ISDIR(st.st_mode) && FolderId{st.st_dev, st.st_ino} == Id;
}

void TFindFile::KeepOpen(UniqueFd Folder)
{
    openFolders_.back().Fd = std::move(Folder);
    if (openFolders_.size() > 1) {
        OpenFolderFrame& above = openFolders_[openFolders_.size() - 2];
        if (above.PathBytes != 0)
            above.Fd.reset();
    }
}

void TFindFile::EnterFolder(const FolderId& Id)
{
    OpenFolderFrame frame{Id, {}, 0, folder_.size(), {}, {}, 0};
    if (!openFolders_.empty()) {
        const OpenFolderFrame& above = openFolders_.back();
        const std::size_t pathBytes = above.PathBytes + (folder_.size() - above.PathLength);
        if (openFolders_.size() >= kAlwaysKeptLevels && pathBytes <= kMaxPathFromKept)
            frame.PathBytes = pathBytes;  // let go below; reached from a kept folder above
    }
    openFolders_.push_back(std::move(frame));
    idsOnWalk_.insert(Id);
}

void TFindFile::LeaveFolder()
{
    OpenFolderFrame& frame = openFolders_.back();
    if (frame.Ahead)
        ahead_->Drop(*frame.Ahead);
    idsOnWalk_.erase(idsOnWalk_.find(frame.Id));
    openFolders_.pop_back();
}

void TFindFile::WalkTarget(TFolderAhead::NodePtr Top)
{
    ScopeExit leaveAll([this] {
        while (!openFolders_.empty())
            LeaveFolder();
        currentLevel_ = 0;
    });
    folder_ = currentTarget_->Folder;
    VisitFolder(std::move(Top));
    // Depth first: the folder open last goes on with its next subfolder, or is done with.
    TFolderAhead::NodePtr ahead;
    while (!openFolders_.empty()) {
        if (aborted_ || !NextSubfolder(ahead))
            LeaveFolder();
        else
            VisitFolder(std::move(ahead));
    }
}

bool TFindFile::NextSubfolder(TFolderAhead::NodePtr& Ahead)
{
    OpenFolderFrame& frame = openFolders_.back();
    const std::string* name = nullptr;
    if (frame.Ahead) {
        std::vector<TFolderAhead::NodePtr>& subfolders = TFolderAhead::Subfolders(*frame.Ahead);
        if (frame.Next == subfolders.size())
            return false;
        Ahead = std::move(subfolders[frame.Next++]);  // let go once searched
        name = &TFolderAhead::Name(*Ahead);
    } else {
        if (frame.Next == frame.Subfolders.size())
            return false;
        name = &frame.Subfolders[frame.Next++];
    }
    folder_.resize(frame.PathLength);
    folder_ += *name;
    folder_ += '/';
    return true;
}

void TFindFile::VisitFolder(TFolderAhead::NodePtr Ahead)
{
    // Unless the folder stays open for its subfolders, nothing below it is listed ahead any more.
    ScopeExit dropAhead([this, &Ahead] {
        if (Ahead)
            ahead_->Drop(*Ahead);
    });
    if (aborted_)
        return;
    currentLevel_ = LevelOf(openFolders_.size() + 1);

    const TFolderIgnore answer = DoFolderChange(folder_);
    const TTargetFolder& target = *currentTarget_;
    const bool searchFiles = (answer == fiNone || answer == fiJustSubfolders) && currentLevel_ >= target.MinLevel;
    const bool enterSubfolders = target.Subfolders && (answer == fiNone || answer == fiJustThis) &&
                                 (target.MaxLevel == 0 || target.MaxLevel > currentLevel_);
    if (!searchFiles && !enterSubfolders)
        return;

    if (Ahead) {
        VisitListedFolder(Ahead, searchFiles, enterSubfolders);
        return;
    }

    TFolderListing listing;
    if (!OpenFolder(listing))
        return;

    EnterFolder(listing.Identity());
    if (searchFiles)
        SearchFolderFiles(folder_, listing);
    if (!enterSubfolders || aborted_) {
        LeaveFolder();
        return;
    }
    openFolders_.back().Subfolders =
        ListSubfolders(listing, [this](const FolderId& id) { return IsOpenOnWalk(id); });
    // A folder with no subfolders needs no descriptor: keeping one would let go of its parent's
    // (deep down the tree), which the next sibling would then open again by name.
    if (!openFolders_.back().Subfolders.empty())
        KeepOpen(listing.TakeFolder());  // the entries are done with
}

void TFindFile::VisitListedFolder(TFolderAhead::NodePtr& Ahead, bool SearchFiles, bool EnterSubfolders)
{
    TListedFolder listed;
    // A folder listed ahead must still be there at its turn: one removed or replaced since is
    // opened again, and so found as the walk on one thread finds it.
    if (!ahead_->Take(*Ahead, listed) || !FolderStillThere(listed.Identity)) {
        TFolderListing listing;
        if (!OpenFolder(listing))
            return;
        DescribeListedFolder(listing, SearchFiles ? &currentTarget_->FileMasks : nullptr, EnterSubfolders,
                             [this](const FolderId& id) { return IsOpenOnWalk(id); }, listed, ahead_, folder_);
        listed.Folder = listing.TakeFolder();
        ahead_->Publish(*Ahead, listed);
    }
    if (!EnterSubfolders)
        ahead_->DropSubfolders(*Ahead);

    EnterFolder(listed.Identity);
    if (SearchFiles) {
        TSearchRec entry;
        for (const TListedFolder::File& file : listed.Files) {
            if (aborted_)
                break;
            entry = file.Rec;
            entry.Name = listed.Entries[file.Entry].Name;
            ReportFile(folder_, entry, file);
        }
    }
    if (!EnterSubfolders || aborted_) {
        LeaveFolder();
        return;
    }
    if (!TFolderAhead::Subfolders(*Ahead).empty())  // as in VisitFolder
        KeepOpen(std::move(listed.Folder));
    openFolders_.back().Ahead = std::move(Ahead);  // dropped when the folder is left
}

void TFindFile::SearchFolderFiles(const std::string& Folder, const TFolderListing& Listing)
{
    if (aborted_)
        return;
    const std::vector<TFolderListing::Entry>& entries = Listing.Entries();
    TListedFolder::File file{};
    ForEachMaskMatch(currentTarget_->FileMasks, entries, [&](std::size_t i) {
        if (fileTest_ ? TestListedFile(Folder, Listing, entries[i], file) : Listing.Describe(entries[i], file.Rec))
            ReportFile(Folder, file.Rec, file);
        return !aborted_;
    });
}

bool TFindFile::TestListedFile(const std::string& Folder, const TFolderListing& Listing,
                               const TFolderListing::Entry& Entry, TListedFolder::File& File) const
{
    if (aborted_)
        return false;
    // A file listed as regular is opened first: one descriptor serves its stat and its read,
    // and the folder's path is not walked again.
    int openError = 0;
    UniqueFd file = Listing.OpenListedFile(Entry, File.Rec, &openError);
    if (!file && !Listing.Describe(Entry, File.Rec))
        return false;
    File.Tested = true;
    File.ReadError = 0;
    File.Accepted = !aborted_ && targetSearch_->PassesEntryTests(Folder, File.Rec);
    if (!File.Accepted)
        return true;
    if (!targetSearch_->IsReadForContent(File.Rec)) {
        File.Accepted = false;
        return true;
    }
    if (!file && openError == 0)
        file = Listing.OpenForReading(Entry, openError);  // a link to a page, say
    File.ReadError = openError;
    File.Accepted = file && targetSearch_->ContentHolds(file.get(), File.Rec, File.ReadError);
    return true;
}

void TFindFile::ReportFile(const std::string& Folder, const TSearchRec& Entry, const TListedFolder::File& File)
{
    if (File.ReadError != 0)
        DoReadError(Folder + Entry.Name, File.ReadError);
    if (File.Tested) {
        knownEntry_ = &Entry;
        knownAccepted_ = File.Accepted;
    }
    ScopeExit forget([this] { knownEntry_ = nullptr; });
    if (IsAcceptedFile(Folder, Entry))
        DoFileMatch(Folder, Entry);
}

}  // namespace findfile
