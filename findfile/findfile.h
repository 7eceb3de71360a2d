// TFindFile: the search component. It turns its criteria into target folders, walks each
// folder tree depth-first on the caller's thread or on one worker, and reports every folder
// it enters and every entry it accepts through its events. The walk keeps its own stack of
// the folders it is in, so a tree of any depth fits.
#pragma once

#include "findfile/criteria.h"
#include "findfile/direntry.h"
#include "findfile/folderahead.h"
#include "findfile/helpercrew.h"
#include "findfile/targets.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace findfile {

// A folder-change handler's answer: whether the folder's own entries are searched and
// whether its subfolders are entered.
enum TFolderIgnore : std::uint8_t {
    fiNone,               // entries searched, subfolders entered
    fiJustThis,           // entries skipped, subfolders entered
    fiJustSubfolders,     // entries searched, subfolders skipped
    fiThisAndSubfolders,  // both skipped
};

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TFindFile;
class TSearchThread;

using TNotifyEvent = std::function<void(TFindFile& Sender)>;
using TFileMatchEvent = std::function<void(TFindFile& Sender, const std::string& Folder, const TSearchRec& FileInfo)>;
using TFolderChangeEvent =
    std::function<void(TFindFile& Sender, const std::string& Folder, TFolderIgnore& IgnoreFolder)>;
// Something the search could not read: a folder it could not list (Path ends with "/"; a
// listing cut short keeps what it had) or a file it could not read for the phrase. Error is
// the errno value. The search goes on.
using TReadErrorEvent = std::function<void(TFindFile& Sender, const std::string& Path, int Error)>;

class TFindFile {
public:
    TFindFile();
    // Aborts a running search without raising OnSearchAbort or OnSearchFinish. A derived
    // class whose overrides may run on the worker must abort in its own destructor.
    virtual ~TFindFile();
    TFindFile(const TFindFile&) = delete;
    TFindFile& operator=(const TFindFile&) = delete;

    TSearchCriteria& Criteria() { return criteria_; }
    const TSearchCriteria& Criteria() const { return criteria_; }
    void SetCriteria(const TSearchCriteria& Value) { criteria_ = Value; }

    bool Threaded = false;
    TThreadPriority ThreadPriority = tpNormal;
    // Threads beside the walking one that list folders and read files ahead of it; -1: as
    // many as suit the machine, 0: none. The reports are the same whatever the count.
    int HelperThreads = -1;

    // Assign handlers while idle only. OnFolderChange, OnFileMatch and OnReadError run on the
    // worker in a threaded search, one at a time under Lock; the other three on the main thread.
    TFileMatchEvent OnFileMatch;
    TFolderChangeEvent OnFolderChange;
    TReadErrorEvent OnReadError;
    TNotifyEvent OnSearchBegin;
    TNotifyEvent OnSearchFinish;
    TNotifyEvent OnSearchAbort;

    // Starts a search with the current Criteria; does nothing while Busy. Unthreaded it
    // returns when the search has finished, threaded once the worker has started.
    void Execute();
    // Stops the running search; does nothing when idle or already aborted. Threaded, it
    // returns after OnSearchAbort and OnSearchFinish, with the worker gone.
    void Abort();

    bool Busy() const { return busy_; }
    bool Aborted() const { return aborted_.load(); }
    std::uint16_t CurrentLevel() const { return currentLevel_; }
    const TTargetSearch* TargetSearch() const { return targetSearch_.get(); }
    const TTargetFolder* CurrentTarget() const { return currentTarget_; }
    const TSearchThread* SearchThread() const { return searchThread_; }

protected:
    virtual void DoSearchBegin();
    virtual void DoSearchFinish();
    virtual void DoSearchAbort();
    virtual TFolderIgnore DoFolderChange(const std::string& Folder);
    virtual void DoFileMatch(const std::string& Folder, const TSearchRec& FileInfo);
    virtual void DoReadError(const std::string& Path, int Error);
    virtual bool IsAcceptedFile(const std::string& Folder, const TSearchRec& FileInfo);

private:
    friend class TSearchThread;

    void StartSearch();
    void FinishSearch();
    void SearchTargets();
    // Walks the current target's tree. Top: its folder as the helpers know it, when they list
    // ahead of the walk.
    void WalkTarget(TFolderAhead::NodePtr Top);
    // Searches the folder at folder_, a subfolder of the one open last or the target folder:
    // reports it and its files, and leaves it open, last on the stack, when its subfolders are
    // to be searched. Ahead: the folder as the helpers know it.
    void VisitFolder(TFolderAhead::NodePtr Ahead);
    // The same from the listing the helpers made ahead of the walk, or from its own when they
    // had none. Ahead moves to the stack with the folder.
    void VisitListedFolder(TFolderAhead::NodePtr& Ahead, bool SearchFiles, bool EnterSubfolders);
    // Sets folder_ to the next subfolder that the folder open last has still to search, Ahead to
    // it as the helpers know it; false when none is left.
    bool NextSubfolder(TFolderAhead::NodePtr& Ahead);
    // A folder above that is open, the one open last when it can be, and the path from it to
    // the folder at folder_, a part of folder_.
    std::pair<int, const char*> PathFromOpen();
    // Opens the folder at folder_ for listing; a folder that cannot be read is reported.
    bool OpenFolder(TFolderListing& Listing);
    // Whether the folder at folder_ is still the one of identity Id.
    bool FolderStillThere(const FolderId& Id);
    // Puts the folder at folder_ on the stack of open folders, its descriptor to follow.
    void EnterFolder(const FolderId& Id);
    // Keeps the folder open last open for its subfolders, and lets the one above go unless kept.
    void KeepOpen(UniqueFd Folder);
    // Takes the folder open last off the stack, with all that was listed ahead below it.
    void LeaveFolder();
    // Whether the folder is open on the walk: entering it again would lead round in a circle.
    bool IsOpenOnWalk(const FolderId& Id) const { return idsOnWalk_.contains(Id); }
    void SearchFolderFiles(const std::string& Folder, const TFolderListing& Listing);
    // A search for text's tests of one file the masks take, on any thread (fileTest_ calls it).
    bool TestListedFile(const std::string& Folder, const TFolderListing& Listing, const TFolderListing::Entry& Entry,
                        TListedFolder::File& File) const;
    // Reports a described file at its turn, with the answer of its tests when they were made.
    void ReportFile(const std::string& Folder, const TSearchRec& Entry, const TListedFolder::File& File);
    void ThreadTerminated(TSearchThread& Sender);
    void WaitForWorker();
    bool OnWorkerThread() const;

    // Which thread may touch each member. "Main": the thread that calls Execute and Abort.
    // "Walker": the thread that walks the folders, the worker while a threaded search is busy and
    // the main thread otherwise. Members the walker uses are set up on the main thread before the
    // worker starts and cleared there after it has ended.
    TSearchCriteria criteria_;                 // main, while idle
    std::atomic<bool> aborted_{false};         // any thread
    bool busy_ = false;                        // main
    bool destroying_ = false;                  // main
    bool abortPending_ = false;                // main: Abort set Aborted, OnSearchAbort not yet raised
    std::uint16_t currentLevel_ = 0;           // walker
    std::unique_ptr<TTargetSearch> targetSearch_;  // made and freed by main; read by the walker and
                                                   // the helpers (const) while busy
    TTargetFolder* currentTarget_ = nullptr;   // walker; cleared by main when the search ends
    // The folder being searched and those above it, each with the subfolders it has still to
    // search. Subfolders are opened by name from an open folder above, however long their path
    // grows: every folder near the top, and deep down one now and then, keeps its descriptor;
    // the others keep theirs only while no subfolder of theirs is open, so that the walk does not
    // run out of descriptors, and are opened again by name from a kept one when needed. Walker.
    struct OpenFolderFrame {
        FolderId Id;
        UniqueFd Fd;                 // empty when let go
        std::size_t PathBytes = 0;   // of the names from the nearest kept folder above, with "/"s
        std::size_t PathLength = 0;  // of its path, the start of folder_
        // Its subfolders, from its own listing or, with Ahead, the helpers'; those before Next
        // are done with.
        std::vector<std::string> Subfolders;
        TFolderAhead::NodePtr Ahead;
        std::size_t Next = 0;
    };
    std::vector<OpenFolderFrame> openFolders_;
    // The path of the folder being searched, ending with "/": one string that the walk lengthens
    // by a name on the way down and cuts back on the way up, so that no folder open on a deep
    // walk holds a path of its own. Walker.
    std::string folder_;
    std::unordered_multiset<FolderId, FolderIdHash> idsOnWalk_;  // of openFolders_; walker
    TSearchThread* searchThread_ = nullptr;          // main (owned; set while the worker runs),
                                                     // read by the worker to know itself
    std::unique_ptr<TSearchThread> finishedThread_;  // main: a worker that ended on its own
    std::recursive_mutex lock_;                      // any thread; held while a folder or file handler runs
    TFolderAhead* ahead_ = nullptr;  // walker: lists folders ahead of the walk
    TFileTest fileTest_;  // walker, while busy: a search for text's tests of a file, for any thread
    // An entry whose tests were made ahead of its turn: IsAcceptedFile answers it unasked. Walker.
    const TSearchRec* knownEntry_ = nullptr;
    bool knownAccepted_ = false;
};

}  // namespace findfile
