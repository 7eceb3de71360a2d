#include "sitemap/gitdates.h"

#include "sitemap/gitobjects.h"

#include <git2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <future>
#include <memory>
#include <numeric>
#include <span>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace sitemap {

namespace {

using git::ObjectId;
using git::ObjectIdHash;
using git::TreeEntry;

// The path of the folder names deep that holds the page at pagePath ("a/b/" of "a/b/c/d.html" at 2).
std::string_view FolderPath(std::string_view pagePath, std::size_t names)
{
    std::size_t end = 0;
    for (std::size_t n = 0; n < names; ++n) {
        const std::size_t slash = pagePath.find('/', end);
        if (slash == std::string_view::npos)
            return pagePath;
        end = slash + 1;
    }
    return pagePath.substr(0, end);
}

// Owners of libgit2's handles.
template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Repository = std::unique_ptr<git_repository, Freer<git_repository, git_repository_free>>;
using Index = std::unique_ptr<git_index, Freer<git_index, git_index_free>>;
using Odb = std::unique_ptr<git_odb, Freer<git_odb, git_odb_free>>;
using OdbObject = std::unique_ptr<git_odb_object, Freer<git_odb_object, git_odb_object_free>>;

struct Library {
    Library()
    {
        git_libgit2_init();
        // Each object is read about once, straight from the object database: libgit2's cache of
        // parsed objects would only cost its upkeep, and hashing every object read again to
        // check its id is more than git itself does when it reads a pack.
        git_libgit2_opts(GIT_OPT_ENABLE_CACHING, 0);
        git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
    }
    ~Library() { git_libgit2_shutdown(); }
};

[[noreturn]] void Fail(const std::string& what)
{
    const git_error* e = git_error_last();
    throw GitDatesError(what + (e && e->message ? std::string(": ") + e->message : std::string()));
}

void Check(int result, const std::string& what)
{
    if (result < 0)
        Fail(what);
}

// A tree that lies deeper than git allows: its id and the start of its path, which may be long.
[[noreturn]] void TooDeep(const unsigned char* id, std::string_view path)
{
    constexpr std::size_t kShownPath = 80;
    git_oid oid;
    std::memcpy(oid.id, id, sizeof(ObjectId));
    char hex[GIT_OID_HEXSZ + 1];
    git_oid_tostr(hex, sizeof hex, &oid);
    const std::string shown =
        path.size() > kShownPath ? std::string(path.substr(0, kShownPath)) + "..." : std::string(path);
    throw GitDatesError("The git tree " + std::string(hex) + " at " + shown + " lies more than " +
                        std::to_string(git::kMaxTreeDepth) + " folders deep");
}

std::string RealPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        throw GitDatesError("Cannot resolve the folder " + path);
    return real.get();
}

Repository OpenWorkTree(const std::string& siteFolder)
{
    git_repository* repo = nullptr;
    if (git_repository_open_ext(&repo, siteFolder.c_str(), 0, nullptr) != 0)
        throw GitDatesError("The site folder " + siteFolder + " lies in no git work tree");
    Repository owned(repo);
    if (!git_repository_workdir(repo))
        throw GitDatesError("The site folder " + siteFolder + " lies in no git work tree");
    return owned;
}

ObjectId IdOf(const git_oid& oid)
{
    ObjectId id;
    std::memcpy(id.data(), oid.id, id.size());
    return id;
}

// The commit HEAD names; nothing in a repository still without commits, whose first branch is
// yet to be made. A HEAD that names no branch of a repository with commits is damage, as is one
// that cannot be read.
std::optional<git_oid> HeadCommit(git_repository* repo)
{
    git_oid id;
    const int found = git_reference_name_to_id(&id, repo, "HEAD");
    if (found == 0)
        return id;
    if (found != GIT_ENOTFOUND)
        Fail("Cannot read the git HEAD");
    git_reference_iterator* references = nullptr;
    Check(git_reference_iterator_new(&references, repo), "Cannot read the git references");
    git_reference* any = nullptr;
    const int next = git_reference_next(&any, references);
    git_reference_free(any);
    git_reference_iterator_free(references);
    if (next == GIT_ITEROVER)
        return std::nullopt;
    Check(next, "Cannot read the git references");
    git_reference* head = nullptr;
    Check(git_reference_lookup(&head, repo, "HEAD"), "Cannot read the git HEAD");
    const std::string target = git_reference_type(head) == GIT_REFERENCE_SYMBOLIC
                                   ? git_reference_symbolic_target(head)
                                   : std::string("nothing");
    git_reference_free(head);
    throw GitDatesError("The git HEAD names " + target + ", which holds no commit");
}

using IdSet = std::unordered_set<ObjectId, ObjectIdHash>;

// The commits a shallow clone keeps without their parents, listed in its "shallow" file.
IdSet ShallowBoundary(git_repository* repo)
{
    IdSet boundary;
    if (git_repository_is_shallow(repo) != 1)
        return boundary;
    std::ifstream in(std::string(git_repository_path(repo)) + "shallow");
    std::string line;
    git_oid id;
    while (std::getline(in, line))
        if (git_oid_fromstrn(&id, line.data(), line.size()) == 0)
            boundary.insert(IdOf(id));
    return boundary;
}

// The objects of the walk, read raw from the object database. Those one commit read stay at
// hand for the next, whose trees are mostly the parent trees just compared; keeping more costs
// more than reading again what libgit2's pack reader has just unpacked.
class Objects {
public:
    explicit Objects(git_repository* repo)
    {
        git_odb* odb = nullptr;
        Check(git_repository_odb(&odb, repo), "Cannot open the git object database");
        odb_.reset(odb);
    }

    std::string_view Read(const unsigned char* id, git_object_t type) { return DataOf(ReadObject(id, type)); }

    // The object itself, for a caller that keeps it longer (git_odb_object_dup).
    git_odb_object* ReadObject(const unsigned char* id, git_object_t type)
    {
        ObjectId key;
        std::memcpy(key.data(), id, key.size());
        if (const auto found = current_.find(key); found != current_.end())
            return found->second.get();
        if (const auto found = previous_.find(key); found != previous_.end())
            return current_.insert(previous_.extract(found)).position->second.get();
        git_oid oid;
        std::memcpy(oid.id, id, key.size());
        git_odb_object* object = nullptr;
        Check(git_odb_read(&object, odb_.get(), &oid), "Cannot read a git object");
        OdbObject owned(object);
        if (git_odb_object_type(object) != type)
            throw GitDatesError("A git object is not of the expected type");
        return current_.emplace(key, std::move(owned)).first->second.get();
    }

    git::CommitFacts Commit(const ObjectId& id)
    {
        std::optional<git::CommitFacts> facts = git::ReadCommit(Read(id.data(), GIT_OBJECT_COMMIT));
        if (!facts)
            throw GitDatesError("A git commit cannot be read");
        return std::move(*facts);
    }

    // Called between commits, when no data read is in use.
    void NextCommit()
    {
        previous_.swap(current_);
        current_.clear();
    }

    static std::string_view DataOf(git_odb_object* object)
    {
        return {static_cast<const char*>(git_odb_object_data(object)), git_odb_object_size(object)};
    }

private:
    Odb odb_;
    // What the commit being compared read, and what the one before it read.
    std::unordered_map<ObjectId, OdbObject, ObjectIdHash> current_;
    std::unordered_map<ObjectId, OdbObject, ObjectIdHash> previous_;
};

// A tree's entries looked up by ascending names: one pass over the tree for all of them.
class EntryCursor {
public:
    explicit EntryCursor(std::string_view data) : reader_(data) { more_ = reader_.Next(entry_); }

    const TreeEntry* Find(std::string_view name, bool folder)
    {
        for (; more_; more_ = reader_.Next(entry_)) {
            const int order = git::CompareInTreeOrder(entry_.name, entry_.IsTree(), name, folder);
            if (order == 0)
                return &entry_;
            if (order > 0)
                return nullptr;
        }
        if (reader_.Broken())
            throw GitDatesError("A git tree cannot be read");
        return nullptr;
    }

private:
    git::TreeReader reader_;
    TreeEntry entry_;
    bool more_ = false;
};

// Whether entry (name, a folder or not) is unchanged from one of the parents' trees; if not,
// parentIds gets the ids the parents that hold it give it, to compare what lies below.
bool SameInAParent(std::vector<EntryCursor>& parents, std::string_view name, bool folder, const TreeEntry& entry,
                   std::vector<const unsigned char*>& parentIds)
{
    parentIds.clear();
    for (EntryCursor& parent : parents) {
        const TreeEntry* old = parent.Find(name, folder);
        if (!old)
            continue;
        if (old->SameAs(entry))
            return true;
        parentIds.push_back(old->id);
    }
    return false;
}

// The pages by their place in the repository, folder by folder, each folder's entries in the
// order of git's trees, so that a tree and the pages in its folder are compared in one pass.
struct PageNode {
    std::string_view name;
    bool folder = true;
    std::vector<std::uint32_t> children;  // folders only
    // Files: the pages at this path, as positions in PageTree::order.
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    std::uint32_t waiting = 0;  // pages here or below still waiting for their commit
    std::uint32_t parent = 0;   // the folder holding it (the top: itself)
    // Folders: the parent commit's tree of the folder when it last changed. The commit that
    // made that tree, further back, compares it again as its own.
    OdbObject kept;
};

struct PageTree {
    std::vector<std::string> paths;    // per page asked, its path from the repository's top
    std::vector<std::uint32_t> order;  // the pages by path, which is the trees' order too
    std::vector<PageNode> nodes;       // nodes[0]: the top

    PageTree(const std::string& prefix, const std::vector<std::string>& pagePaths)
    {
        paths.reserve(pagePaths.size());
        for (const std::string& path : pagePaths)
            paths.push_back(prefix + path);
        order.resize(paths.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) { return paths[a] < paths[b]; });
        nodes.emplace_back();
        for (std::uint32_t at = 0; at < order.size(); ++at)
            Add(at);
    }

private:
    // Pages come in sorted order, so a name already placed is its folder's last child.
    void Add(std::uint32_t at)
    {
        const std::string_view path = paths[order[at]];
        std::uint32_t node = 0;
        std::size_t start = 0;
        for (;;) {
            const std::size_t slash = path.find('/', start);
            const bool folder = slash != std::string_view::npos;
            const std::string_view name = path.substr(start, folder ? slash - start : std::string_view::npos);
            const std::vector<std::uint32_t>& siblings = nodes[node].children;
            std::uint32_t child;
            if (!siblings.empty() && nodes[siblings.back()].name == name && nodes[siblings.back()].folder == folder) {
                child = siblings.back();
            } else {
                child = static_cast<std::uint32_t>(nodes.size());
                nodes.push_back(PageNode{name, folder, {}, at, at, 0, node, {}});
                nodes[node].children.push_back(child);
            }
            if (!folder) {
                nodes[child].end = at + 1;
                for (std::uint32_t n = child;; n = nodes[n].parent) {
                    ++nodes[n].waiting;
                    if (n == 0)
                        break;
                }
                return;
            }
            node = child;
            start = slash + 1;
        }
    }
};

// Which files below the site folder are committed as they are: HEAD holds them, the index
// holds the same blob, and the file in the work tree has the bytes of that blob. It needs no
// page list, so it runs while the pages are found, on a thread and with a repository of its
// own; a page it does not name is dirty or untracked. The file's size and time against the
// index's record settle most files; a file changed in the second the index was written is
// hashed, as git itself does.
using CleanFiles = std::unordered_set<std::string>;

class CleanCheck {
public:
    CleanCheck(const std::string& siteFolder, const std::string& top, const std::string& prefix,
               const std::atomic<bool>& abandoned)
        : repo_(OpenWorkTree(siteFolder)), objects_(repo_.get()), prefix_(prefix), abandoned_(abandoned),
          file_(top + "/")
    {
        git_index* index = nullptr;
        Check(git_repository_index(&index, repo_.get()), "Cannot read the git index");
        index_.reset(index);
        struct stat st;
        if (const char* indexPath = git_index_path(index); indexPath && ::stat(indexPath, &st) == 0)
            indexTime_ = st.st_mtim;
    }

    // The paths from the repository's top of the files committed as they are.
    CleanFiles Run(const ObjectId& head)
    {
        const git::CommitFacts facts = objects_.Commit(head);
        std::string_view tree = objects_.Read(facts.tree.data(), GIT_OBJECT_TREE);
        // Down to the site folder.
        for (std::size_t start = 0, slash; (slash = prefix_.find('/', start)) != std::string::npos; start = slash + 1) {
            EntryCursor entries(tree);
            const TreeEntry* folder = entries.Find(std::string_view(prefix_).substr(start, slash - start), true);
            if (!folder)
                return std::move(clean_);
            tree = objects_.Read(folder->id, GIT_OBJECT_TREE);
        }
        path_ = prefix_;
        Visit(tree, static_cast<std::size_t>(std::count(prefix_.begin(), prefix_.end(), '/')));
        return std::move(clean_);
    }

private:
    // Every file below the site folder's tree, at depth below the top. Each folder open is an
    // entry of a list, not a call: git's trees may nest deeper than a thread's stack reaches.
    void Visit(std::string_view tree, std::size_t depth)
    {
        struct Folder {
            git::TreeReader entries;
            std::size_t pathLength;
        };
        std::vector<Folder> open{{git::TreeReader(tree), path_.size()}};
        TreeEntry entry;
        while (!open.empty()) {
            Folder& folder = open.back();
            if (!folder.entries.Next(entry)) {
                if (folder.entries.Broken())
                    throw GitDatesError("A git tree cannot be read");
                open.pop_back();
                continue;
            }
            path_.resize(folder.pathLength);
            path_ += entry.name;
            if (entry.IsTree()) {
                path_ += '/';
                if (depth + open.size() > git::kMaxTreeDepth)
                    TooDeep(entry.id, path_);
                if (abandoned_)
                    throw GitDatesError("The reading of the git history was abandoned");
                open.push_back({git::TreeReader(objects_.Read(entry.id, GIT_OBJECT_TREE)), path_.size()});
            } else if (entry.IsFile() && Committed(path_, entry.id)) {
                clean_.insert(path_);
            }
        }
    }

    bool Committed(const std::string& path, const unsigned char* headBlob)
    {
        const git_index_entry* staged = git_index_get_bypath(index_.get(), path.c_str(), 0);
        if (!staged || std::memcmp(staged->id.id, headBlob, sizeof(ObjectId)) != 0)
            return false;
        file_.resize(fileBase_);
        file_ += path;
        struct stat st;
        if (::lstat(file_.c_str(), &st) != 0 || static_cast<std::uint32_t>(st.st_size) != staged->file_size ||
            st.st_mtim.tv_sec != staged->mtime.seconds ||
            static_cast<std::uint32_t>(st.st_mtim.tv_nsec) != staged->mtime.nanoseconds)
            return Rehashed(path, staged->id);
        const bool racy = st.st_mtim.tv_sec > indexTime_.tv_sec ||
                          (st.st_mtim.tv_sec == indexTime_.tv_sec && st.st_mtim.tv_nsec >= indexTime_.tv_nsec);
        return !racy || Rehashed(path, staged->id);
    }

    // The work file's blob id, through the repository's filters, is the committed one.
    bool Rehashed(const std::string& path, const git_oid& expected)
    {
        git_oid id;
        return git_repository_hashfile(&id, repo_.get(), file_.c_str(), GIT_OBJECT_BLOB, path.c_str()) == 0 &&
               git_oid_equal(&id, &expected);
    }

    Repository repo_;
    Objects objects_;
    const std::string prefix_;
    const std::atomic<bool>& abandoned_;
    Index index_;
    struct timespec indexTime_ {};
    std::string file_;
    const std::size_t fileBase_ = file_.size();
    std::string path_;
    CleanFiles clean_;
};

// The walk over the history, newest commit first. Before the pages are known it notes every
// file below the site folder that each commit changed; once they are, it compares each commit's
// trees with its parents' only where pages still wait for their date.
class HistoryWalk {
public:
    HistoryWalk(git_repository* repo, const ObjectId& head, const std::string& prefix, std::size_t noteLimit)
        : objects_(repo), boundary_(ShallowBoundary(repo)), noteLimit_(noteLimit)
    {
        for (std::size_t start = 0, slash; (slash = prefix.find('/', start)) != std::string::npos; start = slash + 1)
            prefix_.push_back(prefix.substr(start, slash - start));
        seen_.insert(head);
        git::CommitFacts facts = objects_.Commit(head);
        queue_.push_back({facts.time, head, std::move(facts)});
    }

    // Notes what the commits changed, one commit after another, until stop is set, the history
    // ends or the notes are full. A commit left halfway stays for Finish to compare again.
    void Note(const std::atomic<bool>& stop)
    {
        stop_ = &stop;
        try {
            while (!stop) {
                if (!pending_) {
                    if (!Advance())
                        return;
                    pending_ = true;
                }
                path_.clear();
                if (!NoteChanges(Read(current_.tree), ParentTrees()))
                    return;
                pending_ = false;
                objects_.NextCommit();
            }
        } catch (const GitDatesError&) {
            // Left to Finish, which meets the same fault only if the pages need that far.
        }
    }

    // Every page waits until the clean check tells which are dirty or untracked: those wait for
    // no commit, and once they are set aside the walk stops as soon as the others are dated.
    void Finish(PageTree& pages, GitDates& result, std::future<CleanFiles>& clean)
    {
        pages_ = &pages;
        result_ = &result;
        cutOff_.assign(pages.paths.size(), 0);
        TakeNotes();
        bool setAside = false;
        for (;;) {
            if (!setAside && clean.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                SetAside(clean.get());
                setAside = true;
            }
            if (pages.nodes[0].waiting == 0)
                break;
            if (!pending_ && !Advance())
                break;
            pending_ = false;
            time_ = current_.time;
            cut_ = current_.cut;
            Compare(Read(current_.tree), ParentTrees());
            objects_.NextCommit();
        }
        if (!setAside)
            SetAside(clean.get());
    }

    // Whether the page's date is that of a shallow clone's oldest commit.
    bool CutOff(std::size_t page) const { return cutOff_[page] != 0; }

private:
    struct Queued {
        std::int64_t time;
        ObjectId id;
        git::CommitFacts facts;
        bool operator<(const Queued& other) const { return time < other.time; }
    };

    // The commit whose trees are compared, with its parents' trees.
    struct Current {
        std::int64_t time = 0;
        bool cut = false;
        ObjectId tree{};
        std::vector<ObjectId> parentTrees;
    };

    // When a file last changed, as noted before the pages were known.
    struct Stamp {
        std::int64_t time;
        bool cut;
    };

    // A folder open in NoteChanges: its entries still to come, the parents' trees of it and
    // where its path ends in path_. Kept per depth, room reused from commit to commit.
    struct NoteLevel {
        git::TreeReader entries{std::string_view()};
        std::vector<EntryCursor> before;
        std::vector<const unsigned char*> parentIds;
        std::size_t pathLength = 0;
    };

    // A folder open in Compare: its node, the next of the node's children to compare, the
    // tree's entries and the parents' trees of it, and how many pages below it were dated.
    struct CompareLevel {
        std::uint32_t node = 0;
        std::size_t next = 0;
        EntryCursor entries{std::string_view()};
        std::vector<EntryCursor> before;
        std::vector<const unsigned char*> parentIds;
        std::uint32_t dated = 0;
        OdbObject kept;  // the node's kept tree, while the folder compared may be it
    };

    // Takes the newest commit still to come, its parents queued in its place; false when none
    // is left. Nothing moves until its parents are read, so a read that fails can be met again.
    bool Advance()
    {
        if (queue_.empty())
            return false;
        const Queued& next = queue_.front();
        // In a shallow clone, here is as far back as the history goes.
        const bool cut = boundary_.contains(next.id);
        std::vector<std::pair<ObjectId, git::CommitFacts>> parents;
        if (!cut)
            for (const ObjectId& parentId : next.facts.parents)
                parents.emplace_back(parentId, objects_.Commit(parentId));
        std::pop_heap(queue_.begin(), queue_.end());
        current_.time = queue_.back().facts.time;
        current_.cut = cut;
        current_.tree = queue_.back().facts.tree;
        queue_.pop_back();
        current_.parentTrees.clear();
        for (auto& [parentId, parent] : parents) {
            current_.parentTrees.push_back(parent.tree);
            if (seen_.insert(parentId).second) {
                queue_.push_back({parent.time, parentId, std::move(parent)});
                std::push_heap(queue_.begin(), queue_.end());
            }
        }
        return true;
    }

    std::string_view Read(const ObjectId& tree) { return objects_.Read(tree.data(), GIT_OBJECT_TREE); }

    std::span<const std::string_view> ParentTrees()
    {
        parentTrees_.clear();
        for (const ObjectId& tree : current_.parentTrees)
            parentTrees_.push_back(Read(tree));
        return parentTrees_;
    }

    bool NotesDone() const { return stop_->load(std::memory_order_relaxed) || notes_.size() >= noteLimit_; }

    // Notes the files below the folder that differ in newer from every one of the parents'
    // trees, as Compare tells a page's change; above the site folder only its own path is
    // taken. Each folder open is a level of noteLevels_, not a call: git's trees may nest
    // deeper than a thread's stack reaches. False when it stopped before the end.
    bool NoteChanges(std::string_view newer, std::span<const std::string_view> parents)
    {
        if (NotesDone())
            return false;
        NoteLevel& top = EnterNoteLevel(0, newer);
        for (const std::string_view parent : parents)
            top.before.emplace_back(parent);
        std::size_t depth = 0;
        TreeEntry entry;
        for (;;) {
            NoteLevel& level = noteLevels_[depth];
            if (!level.entries.Next(entry)) {
                if (level.entries.Broken())
                    throw GitDatesError("A git tree cannot be read");
                path_.resize(level.pathLength);
                if (depth == 0)
                    return true;
                --depth;
                continue;
            }
            const bool folder = entry.IsTree();
            if (depth < prefix_.size() ? !folder || entry.name != prefix_[depth] : !folder && !entry.IsFile())
                continue;
            if (SameInAParent(level.before, entry.name, folder, entry, level.parentIds))
                continue;
            path_.resize(level.pathLength);
            path_ += entry.name;
            if (!folder) {
                notes_.try_emplace(path_, Stamp{current_.time, current_.cut});
                continue;
            }
            path_ += '/';
            if (depth + 1 > git::kMaxTreeDepth)
                TooDeep(entry.id, path_);
            if (NotesDone())
                return false;
            NoteLevel& inner = EnterNoteLevel(depth + 1, objects_.Read(entry.id, GIT_OBJECT_TREE));
            for (const unsigned char* parentId : level.parentIds)
                inner.before.emplace_back(objects_.Read(parentId, GIT_OBJECT_TREE));
            ++depth;
        }
    }

    NoteLevel& EnterNoteLevel(std::size_t depth, std::string_view tree)
    {
        if (noteLevels_.size() <= depth)
            noteLevels_.emplace_back();
        NoteLevel& level = noteLevels_[depth];
        level.entries = git::TreeReader(tree);
        level.before.clear();
        level.pathLength = path_.size();
        return level;
    }

    // Dates the pages the notes know; they wait no longer.
    void TakeNotes()
    {
        for (PageNode& page : pages_->nodes) {
            if (page.folder || page.waiting == 0 || notes_.empty())
                continue;
            const auto noted = notes_.find(pages_->paths[pages_->order[page.first]]);
            if (noted == notes_.end())
                continue;
            time_ = noted->second.time;
            cut_ = noted->second.cut;
            const std::uint32_t dated = Settle(page);
            for (std::uint32_t n = page.parent;; n = pages_->nodes[n].parent) {
                pages_->nodes[n].waiting -= dated;
                if (n == 0)
                    break;
            }
        }
        notes_ = {};
    }

    // Takes the pages that are not committed as they are out of the walk, their dates with them.
    void SetAside(const CleanFiles& clean)
    {
        for (std::uint32_t c = 0; c < pages_->nodes.size(); ++c) {
            PageNode& page = pages_->nodes[c];
            if (page.folder || clean.contains(pages_->paths[pages_->order[page.first]]))
                continue;
            for (std::uint32_t at = page.first; at < page.end; ++at)
                result_->dates[pages_->order[at]].reset();
            if (const std::uint32_t waiting = page.waiting; waiting > 0)
                for (std::uint32_t n = c;; n = pages_->nodes[n].parent) {
                    pages_->nodes[n].waiting -= waiting;
                    if (n == 0)
                        break;
                }
        }
    }

    // Dates the waiting pages whose entry in newer, the commit's top tree, differs from their
    // entry in every one of the parents' trees: a merge that took one side's version leaves the
    // change to that side's commit. With no parent tree, every page newer holds began here.
    // Each folder compared is a level of compareLevels_, not a call, as in NoteChanges. Returns
    // how many pages were dated.
    std::uint32_t Compare(std::string_view newer, std::span<const std::string_view> parents)
    {
        CompareLevel& top = EnterCompareLevel(0, 0, newer);
        for (const std::string_view parent : parents)
            top.before.emplace_back(parent);
        std::size_t depth = 0;
        for (;;) {
            CompareLevel& level = compareLevels_[depth];
            PageNode& node = pages_->nodes[level.node];
            if (level.next == node.children.size()) {
                node.waiting -= level.dated;
                level.kept.reset();
                if (depth == 0)
                    return level.dated;
                --depth;
                compareLevels_[depth].dated += level.dated;
                continue;
            }
            const std::uint32_t c = node.children[level.next++];
            PageNode& child = pages_->nodes[c];
            if (child.waiting == 0)
                continue;
            const TreeEntry* found = level.entries.Find(child.name, child.folder);
            if (!found || (!child.folder && !found->IsFile()))
                continue;
            const TreeEntry entry = *found;
            // A parent without this entry, or with a file where a folder is, differs from it
            // in every page below and so leaves the choice to the others.
            if (SameInAParent(level.before, child.name, child.folder, entry, level.parentIds))
                continue;
            if (!child.folder) {
                level.dated += Settle(child);
                continue;
            }
            if (depth + 1 > git::kMaxTreeDepth)
                TooDeep(entry.id, FolderPath(pages_->paths[pages_->order[child.first]], depth + 1));
            // Held by the folder's level: the folder may keep another tree below.
            OdbObject kept = std::move(child.kept);
            const std::string_view folder =
                kept && std::memcmp(git_odb_object_id(kept.get())->id, entry.id, sizeof(ObjectId)) == 0
                    ? Objects::DataOf(kept.get())
                    : objects_.Read(entry.id, GIT_OBJECT_TREE);
            CompareLevel& inner = EnterCompareLevel(depth + 1, c, folder);
            inner.kept = std::move(kept);
            for (const unsigned char* parentId : level.parentIds) {
                git_odb_object* parentFolder = objects_.ReadObject(parentId, GIT_OBJECT_TREE);
                inner.before.emplace_back(Objects::DataOf(parentFolder));
                if (level.parentIds.size() == 1) {
                    git_odb_object* copy = nullptr;
                    git_odb_object_dup(&copy, parentFolder);
                    child.kept.reset(copy);
                }
            }
            ++depth;
        }
    }

    CompareLevel& EnterCompareLevel(std::size_t depth, std::uint32_t node, std::string_view tree)
    {
        if (compareLevels_.size() <= depth)
            compareLevels_.emplace_back();
        CompareLevel& level = compareLevels_[depth];
        level.node = node;
        level.next = 0;
        level.entries = EntryCursor(tree);
        level.before.clear();
        level.dated = 0;
        return level;
    }

    std::uint32_t Settle(PageNode& page)
    {
        for (std::uint32_t at = page.first; at < page.end; ++at) {
            result_->dates[pages_->order[at]] = time_;
            cutOff_[pages_->order[at]] = cut_;
        }
        const std::uint32_t dated = page.waiting;
        page.waiting = 0;
        return dated;
    }

    Objects objects_;
    const IdSet boundary_;
    std::vector<std::string> prefix_;  // the site folder's names from the repository's top
    // A heap of the commits to come, newest on top, each with what its reading gave, so that
    // no commit is read twice.
    std::vector<Queued> queue_;
    IdSet seen_;
    Current current_;
    bool pending_ = false;  // current_ is still to be compared
    std::vector<std::string_view> parentTrees_;
    // Per depth; a deque, so that a level stays in place while deeper ones are added.
    std::deque<NoteLevel> noteLevels_;
    std::deque<CompareLevel> compareLevels_;
    // Before the pages are known: the noted files by their paths from the repository's top.
    const std::atomic<bool>* stop_ = nullptr;
    const std::size_t noteLimit_;
    std::unordered_map<std::string, Stamp> notes_;
    std::string path_;
    // Once they are.
    PageTree* pages_ = nullptr;
    GitDates* result_ = nullptr;
    std::int64_t time_ = 0;
    bool cut_ = false;
    std::vector<char> cutOff_;
};

}  // namespace

struct GitHistoryReader::State {
    Library library;
    const std::string siteFolder;
    std::atomic<bool> stop{false};
    std::atomic<bool> abandoned{false};  // no dates will be asked
    // Set by the thread before it ends; read once it has been joined.
    std::exception_ptr error;
    Repository repo;
    std::string top;     // the work tree's top, resolved
    std::string prefix;  // the site folder's place in the work tree: "" at its top, else "docs/site/"
    std::optional<ObjectId> head;  // none before the first commit
    std::optional<HistoryWalk> walk;
    std::future<CleanFiles> clean;
    std::thread thread;
    std::future<void> letGo;  // the walk's repository and objects being freed

    State(const std::string& folder, std::size_t noteLimit) : siteFolder(folder)
    {
        thread = std::thread([this, noteLimit] {
            try {
                Open(noteLimit);
                if (walk)
                    walk->Note(stop);
            } catch (...) {
                error = std::current_exception();
            }
        });
    }

    ~State()
    {
        stop = true;
        abandoned = true;
        if (thread.joinable())
            thread.join();
        if (letGo.valid())
            letGo.wait();
    }

    void Open(std::size_t noteLimit)
    {
        repo = OpenWorkTree(siteFolder);
        top = RealPath(git_repository_workdir(repo.get()));
        const std::string site = RealPath(siteFolder);
        if (site != top && !site.starts_with(top + "/"))
            throw GitDatesError("The site folder " + siteFolder + " lies in no git work tree");
        prefix = site == top ? std::string() : site.substr(top.size() + 1) + "/";
        const std::optional<git_oid> headOid = HeadCommit(repo.get());
        if (!headOid)
            return;
        head = IdOf(*headOid);
        // Which files are dirty or untracked is asked of HEAD, the index and the files while
        // the history is read.
        clean = std::async(std::launch::async, [this] { return CleanCheck(siteFolder, top, prefix, abandoned).Run(*head); });
        walk.emplace(repo.get(), *head, prefix, noteLimit);
    }
};

GitHistoryReader::GitHistoryReader(const std::string& siteFolder, std::size_t noteLimit)
    : state_(std::make_unique<State>(siteFolder, noteLimit))
{
}

GitHistoryReader::~GitHistoryReader() = default;

void GitHistoryReader::AwaitNotes()
{
    if (state_->thread.joinable())
        state_->thread.join();
}

GitDates GitHistoryReader::Dates(const std::vector<std::string>& pagePaths)
{
    State& state = *state_;
    state.stop = true;
    AwaitNotes();
    if (state.error)
        std::rethrow_exception(state.error);

    GitDates result;
    result.dates.resize(pagePaths.size());
    if (!state.head)
        return result;  // no commit yet: every page is untracked

    {
        // Gone before the walk: it holds some of the walk's objects.
        PageTree pages(state.prefix, pagePaths);
        state.walk->Finish(pages, result, state.clean);
    }
    for (std::size_t i = 0; i < result.dates.size(); ++i)
        if (result.dates[i] && state.walk->CutOff(i))
            ++result.cutOff;
    // Freeing the object database unmaps the packs, which takes a while: done beside the caller's
    // next work.
    state.letGo = std::async(std::launch::async, [&state] {
        state.walk.reset();
        state.repo.reset();
    });
    return result;
}

GitDates ReadGitDates(const std::string& siteFolder, const std::vector<std::string>& pagePaths)
{
    return GitHistoryReader(siteFolder).Dates(pagePaths);
}

bool LiesInGitWorkTree(const std::string& folder)
{
    Library library;
    try {
        OpenWorkTree(folder);
        return true;
    } catch (const GitDatesError&) {
        return false;
    }
}

}  // namespace sitemap
