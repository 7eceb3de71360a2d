// Folders listed ahead of the walk: helper threads open the folders the walk will enter next,
// nearly in the order it enters them, read their entries, describe the files the masks take
// (and, in a search for text, read them) and find the subfolders, so that the walking thread
// mostly reports; the files of a long folder are shared by every thread free. The walk stays
// the one that decides: it takes each folder's listing at its turn, or lists the folder itself
// when no helper has, and it drops the folders it leaves out together with everything below
// them.
#pragma once

#include "findfile/direntry.h"
#include "findfile/targets.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace findfile {

// What the walk needs of one folder once it is listed.
struct TListedFolder {
    // A described file: its record, whose Name is left empty, stands for Entries[Entry].
    struct File {
        std::size_t Entry;
        TSearchRec Rec;
        // Whether the lister has made the file's tests too (a search for text reads its files
        // ahead of the walk); the walk then takes Accepted as the answer and reports ReadError.
        bool Tested = false;
        bool Accepted = false;
        int ReadError = 0;  // the content test could not read the file
    };

    FolderId Identity;
    std::vector<TFolderListing::Entry> Entries;  // in name order
    std::vector<File> Files;              // in report order: masks last to first, entries in name order
    std::vector<std::string> Subfolders;  // in name order, without those that lead round in a circle
    UniqueFd Folder;                      // the folder, still open: its subfolders are reached by name
};

// Describes a file the masks take into File.Rec and makes its tests; false when it cannot be
// described. Folder is the listed folder's path, ending with "/". Called on any thread.
using TFileTest = std::function<bool(const std::string& Folder, const TFolderListing& Listing,
                                     const TFolderListing::Entry& Entry, TListedFolder::File& File)>;

class TFolderAhead;

// Whether the folder of this identity is one of those above the listed folder, which entering
// would lead round in a circle.
using TFolderAbove = std::function<bool(const FolderId& Id)>;

// Describes the listed folder's files for Masks (none when null) and, when Subfolders, finds its
// subfolders, leaving out any that is Above. Takes the listing's entries. With Ahead, the files
// go through its test, with every thread that joins in: Folder is then the listed folder's path,
// ending with "/".
void DescribeListedFolder(TFolderListing& Listing, const TStringList* Masks, bool Subfolders,
                          const TFolderAbove& Above, TListedFolder& Listed, TFolderAhead* Ahead = nullptr,
                          const std::string& Folder = {});

// The listed folder's subfolders in name order, symbolic links followed, but for any that is
// the folder itself or Above.
std::vector<std::string> ListSubfolders(const TFolderListing& Listing, const TFolderAbove& Above);

class TFolderAhead {
public:
    struct Node;
    using NodePtr = std::shared_ptr<Node>;

    // Budget: how many folders the helpers may hold listed before the walk takes them, a long
    // folder counting as many.
    // Test: when given, the files the masks take are described and tested through it (read for
    // their text) as their folder is listed; otherwise only described.
    explicit TFolderAhead(std::size_t Budget, TFileTest Test = {});
    TFolderAhead(const TFolderAhead&) = delete;
    TFolderAhead& operator=(const TFolderAhead&) = delete;

    // A helper's part: lists folders ahead until Stop, and joins in with the files of a folder
    // being tested.
    void HelperWork();
    // Makes every HelperWork return, now or as soon as it has finished its folder.
    void Stop();

    // Whether the files are tested as their folder is listed.
    bool TestsFiles() const { return static_cast<bool>(test_); }
    // Describes and tests the listing's files the masks take into Files, in report order, on
    // this thread and any helper or walk that joins in; rethrows what a test threw.
    void TestFiles(const std::string& Folder, const TFolderListing& Listing, const TStringList& Masks,
                   std::vector<TListedFolder::File>& Files);

    // The walking thread's part. A new walk from Target's top folder, handed to the helpers.
    NodePtr Start(const TTargetFolder& Target);
    // The listing a helper made of the folder, waiting while one is at it: true with Listed
    // filled, or false, and the folder is the walk's own to list.
    bool Take(Node& Folder, TListedFolder& Listed);
    // A folder the walk has listed itself: its subfolders are handed to the helpers, and any a
    // helper had found are dropped.
    void Publish(Node& Folder, const TListedFolder& Listed);
    // The folder's subfolders, once taken or published. Only the walking thread reads them.
    static std::vector<NodePtr>& Subfolders(Node& Folder);
    static const std::string& Name(const Node& Folder);
    // Leaves the folder's subfolders out: nothing more below it is listed.
    void DropSubfolders(Node& Folder);
    // Leaves the folder and everything below it out.
    void Drop(Node& Folder);

private:
    struct FileWork;

    // Lists the most urgent folder not yet taken up, if the budget allows, unlocking while at
    // it; false when there is none to list.
    bool ListNext(std::unique_lock<std::mutex>& lock);
    // Tests files of a folder being tested that nobody has taken up yet, unlocking while at it;
    // false when there are none.
    bool JoinFileWork(std::unique_lock<std::mutex>& lock);
    void DoFileWork(FileWork& Work);
    // Knows the folder's subfolders by Names, those a helper may list put into toList_ before At.
    void MakeSubfolders(const NodePtr& Folder, const std::vector<std::string>& Names,
                        std::list<NodePtr>::iterator At);
    void DropLocked(Node& Folder);
    void Uncount(Node& Folder);
    void Unqueue(Node& Folder);
    void UnqueueAll();
    // Wakes as many waiting helpers as there is Work for: folders to list or files to test.
    void WakeHelpers(std::size_t Work);

    const std::size_t budget_;
    const TFileTest test_;
    std::mutex mutex_;
    std::condition_variable helpersWake_;
    std::condition_variable walkerWake_;
    // The folders a helper may list, in the order the walk reaches them: those known and not yet
    // listed, and those a helper lists, which stay to keep the place of their subfolders.
    std::list<NodePtr> toList_;
    std::vector<std::shared_ptr<FileWork>> fileWork_;  // folders whose files are being tested
    std::size_t ahead_ = 0;        // the weight of the folders helpers hold, listed or being listed
    bool full_ = false;            // the budget was spent, and not enough of it is free again
    int helpersWaiting_ = 0;
    const Node* awaited_ = nullptr;  // the folder the walk waits for
    bool stopping_ = false;
};

}  // namespace findfile
