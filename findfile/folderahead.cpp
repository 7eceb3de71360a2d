#include "findfile/folderahead.h"

#include "findfile/matching.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>
#include <limits>

namespace findfile {

namespace {

// A folder counts once in the budget, and once more for every so many entries it holds.
constexpr std::size_t kEntriesPerFolder = 64;
// A folder with more files than this to test shares them with the threads that can join in;
// fewer are quicker tested by the one thread that listed the folder.
constexpr std::size_t kFilesKept = 64;

}  // namespace

void DescribeListedFolder(TFolderListing& Listing, const TStringList* Masks, bool Subfolders,
                          const TFolderAbove& Above, TListedFolder& Listed, TFolderAhead* Ahead,
                          const std::string& Folder)
{
    Listed.Identity = Listing.Identity();
    Listed.Files.clear();
    Listed.Subfolders.clear();
    const std::vector<TFolderListing::Entry>& entries = Listing.Entries();
    if (Masks && Ahead && Ahead->TestsFiles()) {
        Ahead->TestFiles(Folder, Listing, *Masks, Listed.Files);
    } else if (Masks) {
        TSearchRec rec;
        ForEachMaskMatch(*Masks, entries, [&](std::size_t i) {
            if (!Listing.Describe(entries[i], rec))
                return true;
            // The name stays with the entry: no copy of it per record.
            std::string name;
            name.swap(rec.Name);
            Listed.Files.push_back({i, rec});
            name.swap(rec.Name);
            return true;
        });
    }
    if (Subfolders)
        Listed.Subfolders = ListSubfolders(Listing, Above);
    Listed.Entries = Listing.TakeEntries();
}

std::vector<std::string> ListSubfolders(const TFolderListing& Listing, const TFolderAbove& Above)
{
    std::vector<std::string> names;
    for (const TFolderListing::Entry& e : Listing.Entries()) {
        FolderId id;
        // The folder itself or one above it would lead round in a circle.
        if (Listing.IsFolder(e, id) && !(id == Listing.Identity()) && !Above(id))
            names.push_back(e.Name);
    }
    return names;
}

struct TFolderAhead::Node : std::enable_shared_from_this<Node> {
    enum State : std::uint8_t {
        Known,    // waiting to be listed
        Helper,   // a helper lists it
        Listed,   // a helper has listed it
        Failed,   // a helper could not list it whole: the walk lists it and says why
        Walker,   // the walk lists it
    };

    std::weak_ptr<Node> parent;  // none for a top folder
    std::string name;
    // Absolute, ending with "/", while a helper may still list the folder: dropped once its
    // subfolders are known, so that the folders open on a deep walk hold no path each. Empty for
    // a folder whose path is too long to open whole: only the walk reaches that one.
    std::string path;
    const TTargetFolder* target = nullptr;
    std::uint16_t level = 1;  // the last level stands for every one below it
    State state = Known;
    bool dropped = false;
    std::size_t weight = 0;  // what it counts in ahead_ while a helper holds it
    bool queued = false;     // in toList_, at inQueue
    std::list<NodePtr>::iterator inQueue;
    FolderId identity;     // once listed
    TListedFolder listed;
    std::vector<NodePtr> subfolders;
};

// The files of one folder, tested by whoever takes them up: the thread that listed the folder
// and any that join in. Each file's result has its own place, so the report order stays.
struct TFolderAhead::FileWork {
    const std::string* folder = nullptr;
    const TFolderListing* listing = nullptr;  // the lister's; it waits until every test is done
    std::vector<std::size_t> order;           // entries in report order
    std::vector<TListedFolder::File> files;   // their results, in the same order
    std::vector<char> described;
    std::atomic<std::size_t> next{0};  // the next file nobody has taken up
    std::atomic<std::size_t> done{0};  // files whose test has ended
    std::mutex errorLock;
    std::exception_ptr error;  // the first a test threw
};

TFolderAhead::TFolderAhead(std::size_t Budget, TFileTest Test) : budget_(Budget), test_(std::move(Test)) {}

void TFolderAhead::TestFiles(const std::string& Folder, const TFolderListing& Listing, const TStringList& Masks,
                             std::vector<TListedFolder::File>& Files)
{
    auto work = std::make_shared<FileWork>();
    work->folder = &Folder;
    work->listing = &Listing;
    ForEachMaskMatch(Masks, Listing.Entries(), [&](std::size_t i) {
        work->order.push_back(i);
        return true;
    });
    const std::size_t count = work->order.size();
    work->files.resize(count);
    work->described.resize(count);
    // A long folder is not left to one thread.
    const bool shared = count > kFilesKept;
    if (shared) {
        std::lock_guard lock(mutex_);
        fileWork_.push_back(work);
        WakeHelpers(count);
        if (awaited_)
            walkerWake_.notify_one();
    }
    DoFileWork(*work);
    if (shared) {
        {
            std::lock_guard lock(mutex_);
            std::erase(fileWork_, work);
        }
        // Every file is taken up; those others took may still be under test.
        for (std::size_t done; (done = work->done.load()) < count;)
            work->done.wait(done);
    }
    if (work->error)
        std::rethrow_exception(work->error);
    Files.clear();
    Files.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (work->described[i])
            Files.push_back(std::move(work->files[i]));
}

void TFolderAhead::DoFileWork(FileWork& Work)
{
    const std::size_t count = Work.order.size();
    const std::vector<TFolderListing::Entry>& entries = Work.listing->Entries();
    for (std::size_t i; (i = Work.next.fetch_add(1)) < count;) {
        TListedFolder::File& file = Work.files[i];
        file.Entry = Work.order[i];
        try {
            Work.described[i] = test_(*Work.folder, *Work.listing, entries[file.Entry], file);
            std::string().swap(file.Rec.Name);  // the name stays with the entry
        } catch (...) {
            std::lock_guard lock(Work.errorLock);
            if (!Work.error)
                Work.error = std::current_exception();
        }
        if (Work.done.fetch_add(1) + 1 == count)
            Work.done.notify_all();
    }
}

bool TFolderAhead::JoinFileWork(std::unique_lock<std::mutex>& lock)
{
    for (const std::shared_ptr<FileWork>& work : fileWork_) {
        if (work->next.load() < work->order.size()) {
            const std::shared_ptr<FileWork> joined = work;
            lock.unlock();
            DoFileWork(*joined);
            lock.lock();
            return true;
        }
    }
    return false;
}

void TFolderAhead::HelperWork()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!JoinFileWork(lock) && !ListNext(lock)) {
            ++helpersWaiting_;
            helpersWake_.wait(lock);
            --helpersWaiting_;
        }
    }
}

bool TFolderAhead::ListNext(std::unique_lock<std::mutex>& lock)
{
    if (ahead_ >= budget_)
        full_ = true;
    if (full_ || stopping_)
        return false;
    // Those being listed come first, but there are no more of them than helpers.
    const auto next = std::find_if(toList_.begin(), toList_.end(),
                                   [](const NodePtr& folder) { return folder->state == Node::Known; });
    if (next == toList_.end())
        return false;
    const NodePtr node = *next;
    node->state = Node::Helper;
    node->weight = 1;
    ++ahead_;
    // The folders above are few: none is queued whose path is too long to open whole.
    std::vector<FolderId> above;
    for (NodePtr p = node->parent.lock(); p; p = p->parent.lock())
        above.push_back(p->identity);
    const TFolderAbove isAbove = [&above](const FolderId& id) {
        return std::find(above.begin(), above.end(), id) != above.end();
    };
    const TTargetFolder& target = *node->target;
    const bool files = node->level >= target.MinLevel;
    const bool subfolders = target.Subfolders && (target.MaxLevel == 0 || target.MaxLevel > node->level);
    lock.unlock();

    TListedFolder listed;
    bool whole = false;
    try {
        // A folder that cannot be read is left to the walk, which reaches it from a folder above
        // and says why it could not.
        TFolderListing listing;
        if (listing.Open(node->path) && listing.Error() == 0) {
            DescribeListedFolder(listing, files ? &target.FileMasks : nullptr, subfolders, isAbove, listed, this,
                                 node->path);
            listed.Folder = listing.TakeFolder();
            whole = true;
        }
    } catch (...) {
        whole = false;  // the walk tries again, on its own thread
    }

    lock.lock();
    if (whole) {
        // A long listing weighs more: the budget bounds the entries held, not only the folders.
        if (node->weight != 0) {
            const std::size_t more = listed.Entries.size() / kEntriesPerFolder;
            node->weight += more;
            ahead_ += more;
        }
        node->identity = listed.Identity;
        node->listed = std::move(listed);
        node->state = Node::Listed;
        // In the walk's order the subfolders come where the folder was: nothing known after it
        // lies below it.
        if (node->queued)
            MakeSubfolders(node, node->listed.Subfolders, std::next(node->inQueue));
    } else {
        node->state = Node::Failed;
    }
    Unqueue(*node);
    if (awaited_ == node.get())
        walkerWake_.notify_one();
    return true;
}

void TFolderAhead::Stop()
{
    std::lock_guard lock(mutex_);
    stopping_ = true;
    UnqueueAll();
    helpersWake_.notify_all();
}

TFolderAhead::NodePtr TFolderAhead::Start(const TTargetFolder& Target)
{
    auto top = std::make_shared<Node>();
    top->target = &Target;
    std::lock_guard lock(mutex_);
    UnqueueAll();
    if (Target.Folder.size() < PATH_MAX) {
        top->path = Target.Folder;
        top->inQueue = toList_.insert(toList_.end(), top);
        top->queued = true;
        WakeHelpers(1);
    }
    return top;
}

bool TFolderAhead::Take(Node& Folder, TListedFolder& Listed)
{
    std::unique_lock lock(mutex_);
    // Rather than wait for the helper at it, the walk joins in with the files being tested and
    // lists the folders that come next.
    while (Folder.state == Node::Helper) {
        if (JoinFileWork(lock) || ListNext(lock))
            continue;
        awaited_ = &Folder;
        walkerWake_.wait(lock);  // the folder listed, or files to join in with
        awaited_ = nullptr;
    }
    Uncount(Folder);
    if (Folder.state == Node::Listed) {
        Listed = std::move(Folder.listed);
        return true;
    }
    Folder.state = Node::Walker;
    Unqueue(Folder);
    return false;
}

void TFolderAhead::Publish(Node& Folder, const TListedFolder& Listed)
{
    std::lock_guard lock(mutex_);
    for (const NodePtr& sub : Folder.subfolders)
        if (sub)  // the walk lets go of those it has searched
            DropLocked(*sub);
    Folder.subfolders.clear();
    Folder.identity = Listed.Identity;
    Folder.state = Node::Walker;
    // Every folder known before the walk's own comes after it in the walk's order.
    MakeSubfolders(Folder.shared_from_this(), Listed.Subfolders, toList_.begin());
}

std::vector<TFolderAhead::NodePtr>& TFolderAhead::Subfolders(Node& Folder)
{
    return Folder.subfolders;
}

const std::string& TFolderAhead::Name(const Node& Folder)
{
    return Folder.name;
}

void TFolderAhead::DropSubfolders(Node& Folder)
{
    std::lock_guard lock(mutex_);
    for (const NodePtr& sub : Folder.subfolders)
        if (sub)  // the walk lets go of those it has searched
            DropLocked(*sub);
    Folder.subfolders.clear();
}

void TFolderAhead::Drop(Node& Folder)
{
    std::lock_guard lock(mutex_);
    DropLocked(Folder);
}

void TFolderAhead::DropLocked(Node& Folder)
{
    // Folder by folder, not a call per level: what helpers have listed below may reach far
    // down. Each goes with its subfolders already handed on, so none takes a chain along.
    std::vector<NodePtr> below;
    auto drop = [&](Node& folder) {
        folder.dropped = true;
        Uncount(folder);
        Unqueue(folder);
        for (NodePtr& sub : folder.subfolders)
            if (sub)  // the walk lets go of those it has searched
                below.push_back(std::move(sub));
        folder.subfolders.clear();
    };
    drop(Folder);
    while (!below.empty()) {
        const NodePtr folder = std::move(below.back());
        below.pop_back();
        drop(*folder);
    }
}

void TFolderAhead::Unqueue(Node& Folder)
{
    if (!Folder.queued)
        return;
    Folder.queued = false;
    toList_.erase(Folder.inQueue);  // may let the folder go: the last thing done with it
}

void TFolderAhead::UnqueueAll()
{
    for (const NodePtr& folder : toList_)
        folder->queued = false;
    toList_.clear();
}

void TFolderAhead::Uncount(Node& Folder)
{
    if (Folder.weight == 0)
        return;
    ahead_ -= Folder.weight;
    Folder.weight = 0;
    // Once the budget is spent, the helpers wait until a good part of it is free again, rather
    // than each wake for every folder the walk takes.
    if (full_ && ahead_ <= budget_ - budget_ / 4) {
        full_ = false;
        WakeHelpers(budget_ - ahead_);
    }
}

void TFolderAhead::MakeSubfolders(const NodePtr& Folder, const std::vector<std::string>& Names,
                                  std::list<NodePtr>::iterator At)
{
    Folder->subfolders.reserve(Names.size());
    std::size_t queued = 0;
    for (const std::string& name : Names) {
        auto sub = std::make_shared<Node>();
        sub->parent = Folder;
        sub->name = name;
        sub->target = Folder->target;
        sub->level = Folder->level == std::numeric_limits<std::uint16_t>::max()
                         ? Folder->level
                         : static_cast<std::uint16_t>(Folder->level + 1);
        // A path too long to open whole is left to the walk, which opens it from a folder above.
        if (!Folder->path.empty() && Folder->path.size() + name.size() + 1 < PATH_MAX) {
            sub->path = Folder->path + name + '/';
            sub->inQueue = toList_.insert(At, sub);
            sub->queued = true;
            ++queued;
        }
        Folder->subfolders.push_back(std::move(sub));
    }
    std::string().swap(Folder->path);
    WakeHelpers(queued);
}

void TFolderAhead::WakeHelpers(std::size_t Work)
{
    // Waking more helpers than there is work for only has them contend for the lock.
    if (Work >= static_cast<std::size_t>(helpersWaiting_)) {
        if (helpersWaiting_ > 0)
            helpersWake_.notify_all();
        return;
    }
    for (std::size_t i = 0; i < Work; ++i)
        helpersWake_.notify_one();
}

}  // namespace findfile
