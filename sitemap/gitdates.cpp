#include "sitemap/gitdates.h"

#include <git2.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <queue>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

namespace sitemap {

namespace {

// Owners of libgit2's handles.
template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Repository = std::unique_ptr<git_repository, Freer<git_repository, git_repository_free>>;
using Commit = std::unique_ptr<git_commit, Freer<git_commit, git_commit_free>>;
using Tree = std::unique_ptr<git_tree, Freer<git_tree, git_tree_free>>;
using TreeEntry = std::unique_ptr<git_tree_entry, Freer<git_tree_entry, git_tree_entry_free>>;

struct Library {
    Library() { git_libgit2_init(); }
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

std::string RealPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        throw GitDatesError("Cannot resolve the folder " + path);
    return real.get();
}

struct OidHash {
    std::size_t operator()(const git_oid& id) const
    {
        std::size_t h;
        static_assert(sizeof h <= GIT_OID_RAWSZ);
        std::memcpy(&h, id.id, sizeof h);
        return h;
    }
};
struct OidEqual {
    bool operator()(const git_oid& a, const git_oid& b) const { return git_oid_equal(&a, &b); }
};
using OidSet = std::unordered_set<git_oid, OidHash, OidEqual>;

// The commits a shallow clone keeps without their parents, listed in its "shallow" file.
OidSet ShallowBoundary(git_repository* repo)
{
    OidSet boundary;
    if (git_repository_is_shallow(repo) != 1)
        return boundary;
    std::ifstream in(std::string(git_repository_path(repo)) + "shallow");
    std::string line;
    git_oid id;
    while (std::getline(in, line))
        if (git_oid_fromstrn(&id, line.data(), line.size()) == 0)
            boundary.insert(id);
    return boundary;
}

using Index = std::unique_ptr<git_index, Freer<git_index, git_index_free>>;

// Whether the page at path (below the work tree's top) is committed as it is: HEAD's tree holds
// it, the index holds the same blob, and the file in the work tree has the bytes of that blob.
// Only the pages asked about are looked at, not the whole work tree. The file's size and time
// against the index's record settle most pages; a file changed in the second the index was
// written is hashed, as git itself does.
class CommittedCheck {
public:
    CommittedCheck(git_repository* repo, git_tree* head, std::string top) : repo_(repo), head_(head), top_(std::move(top))
    {
        git_index* index = nullptr;
        Check(git_repository_index(&index, repo), "Cannot read the git index");
        index_.reset(index);
        struct stat st;
        const char* indexPath = git_index_path(index);
        if (indexPath && ::stat(indexPath, &st) == 0)
            indexTime_ = st.st_mtim;
    }

    bool operator()(const std::string& path) const
    {
        git_tree_entry* raw = nullptr;
        if (git_tree_entry_bypath(&raw, head_, path.c_str()) != 0)
            return false;
        const TreeEntry committed(raw);
        if (git_tree_entry_type(raw) != GIT_OBJECT_BLOB)
            return false;
        const git_index_entry* staged = git_index_get_bypath(index_.get(), path.c_str(), 0);
        if (!staged || !git_oid_equal(&staged->id, git_tree_entry_id(raw)))
            return false;
        struct stat st;
        const std::string file = top_ + "/" + path;
        if (::lstat(file.c_str(), &st) != 0 || static_cast<std::uint32_t>(st.st_size) != staged->file_size ||
            st.st_mtim.tv_sec != staged->mtime.seconds ||
            static_cast<std::uint32_t>(st.st_mtim.tv_nsec) != staged->mtime.nanoseconds)
            return Rehash(file, path, staged->id);
        const bool racy = st.st_mtim.tv_sec > indexTime_.tv_sec ||
                          (st.st_mtim.tv_sec == indexTime_.tv_sec && st.st_mtim.tv_nsec >= indexTime_.tv_nsec);
        return !racy || Rehash(file, path, staged->id);
    }

private:
    // The work file's blob id, through the repository's filters, is the committed one.
    bool Rehash(const std::string& file, const std::string& path, const git_oid& expected) const
    {
        git_oid id;
        return git_repository_hashfile(&id, repo_, file.c_str(), GIT_OBJECT_BLOB, path.c_str()) == 0 &&
               git_oid_equal(&id, &expected);
    }

    git_repository* repo_;
    git_tree* head_;
    std::string top_;
    Index index_;
    struct timespec indexTime_ {};
};

Tree TreeOf(git_commit* commit)
{
    git_tree* tree = nullptr;
    Check(git_commit_tree(&tree, commit), "Cannot read a commit's tree");
    return Tree(tree);
}

Commit LookUp(git_repository* repo, const git_oid& id)
{
    git_commit* commit = nullptr;
    Check(git_commit_lookup(&commit, repo, &id), "Cannot read a commit");
    return Commit(commit);
}

Tree LookUpTree(git_repository* repo, const git_oid* id)
{
    git_tree* tree = nullptr;
    Check(git_tree_lookup(&tree, repo, id), "Cannot read a tree");
    return Tree(tree);
}

// Adds the paths of the files in newer that older lacks or holds with other bytes or mode,
// below base. Subtrees with the same id are the same and are skipped whole, so a commit that
// changed a few pages costs a few tree reads, however large the site. Files only in older do
// not matter: a page present now was added again later than it was removed.
void AddChangedPaths(git_repository* repo, git_tree* older, git_tree* newer, const std::string& base,
                     std::unordered_set<std::string>& paths)
{
    const std::size_t count = git_tree_entrycount(newer);
    for (std::size_t i = 0; i < count; ++i) {
        const git_tree_entry* entry = git_tree_entry_byindex(newer, i);
        const char* name = git_tree_entry_name(entry);
        const git_tree_entry* before = older ? git_tree_entry_byname(older, name) : nullptr;
        if (before && git_oid_equal(git_tree_entry_id(entry), git_tree_entry_id(before)) &&
            git_tree_entry_filemode(entry) == git_tree_entry_filemode(before))
            continue;
        const std::string path = base + name;
        const git_object_t type = git_tree_entry_type(entry);
        if (type == GIT_OBJECT_BLOB) {
            paths.insert(path);
        } else if (type == GIT_OBJECT_TREE) {
            const Tree subtree = LookUpTree(repo, git_tree_entry_id(entry));
            Tree previous;
            if (before && git_tree_entry_type(before) == GIT_OBJECT_TREE)
                previous = LookUpTree(repo, git_tree_entry_id(before));
            AddChangedPaths(repo, previous.get(), subtree.get(), path + "/", paths);
        }
    }
}

// The paths whose files differ between the two trees or are new in newer.
std::unordered_set<std::string> ChangedPaths(git_repository* repo, git_tree* older, git_tree* newer)
{
    std::unordered_set<std::string> paths;
    AddChangedPaths(repo, older, newer, std::string(), paths);
    return paths;
}

bool InTree(git_tree* tree, const std::string& path)
{
    git_tree_entry* entry = nullptr;
    if (git_tree_entry_bypath(&entry, tree, path.c_str()) != 0)
        return false;
    TreeEntry owned(entry);
    return git_tree_entry_type(entry) == GIT_OBJECT_BLOB;
}

struct Queued {
    std::int64_t time;
    git_oid id;
    bool operator<(const Queued& other) const { return time < other.time; }
};

}  // namespace

GitDates ReadGitDates(const std::string& siteFolder, const std::vector<std::string>& pagePaths)
{
    Library library;
    git_repository* rawRepo = nullptr;
    if (git_repository_open_ext(&rawRepo, siteFolder.c_str(), 0, nullptr) != 0)
        throw GitDatesError("The site folder " + siteFolder + " lies in no git work tree");
    Repository repo(rawRepo);
    const char* workdir = git_repository_workdir(rawRepo);
    if (!workdir)
        throw GitDatesError("The site folder " + siteFolder + " lies in no git work tree");

    // The site folder's place in the work tree: "" at its top, else "docs/site/".
    const std::string top = RealPath(workdir);
    const std::string site = RealPath(siteFolder);
    if (site != top && !site.starts_with(top + "/"))
        throw GitDatesError("The site folder " + siteFolder + " lies in no git work tree");
    const std::string prefix = site == top ? std::string() : site.substr(top.size() + 1) + "/";

    GitDates result;
    result.dates.resize(pagePaths.size());

    git_oid head;
    if (git_reference_name_to_id(&head, rawRepo, "HEAD") != 0)
        return result;  // no commit yet: every page is untracked
    const Commit headCommit = LookUp(rawRepo, head);
    const Tree headTree = TreeOf(headCommit.get());
    const CommittedCheck committed(rawRepo, headTree.get(), top);

    // The pages still waiting for their commit, by their path in the repository.
    std::unordered_map<std::string, std::vector<std::size_t>> waiting;
    for (std::size_t i = 0; i < pagePaths.size(); ++i) {
        const std::string path = prefix + pagePaths[i];
        if (committed(path))
            waiting[path].push_back(i);
    }
    const auto settle = [&](const std::string& path, std::int64_t time) -> bool {
        const auto found = waiting.find(path);
        if (found == waiting.end())
            return false;
        for (const std::size_t i : found->second)
            result.dates[i] = time;
        waiting.erase(found);
        return true;
    };

    const OidSet boundary = ShallowBoundary(rawRepo);
    // Newest commit first, by committer time, each commit once.
    std::priority_queue<Queued> queue;
    OidSet seen;
    queue.push({git_commit_time(headCommit.get()), head});
    seen.insert(head);
    while (!waiting.empty() && !queue.empty()) {
        const git_oid id = queue.top().id;
        queue.pop();
        const Commit commit = LookUp(rawRepo, id);
        const std::int64_t time = git_commit_time(commit.get());
        const Tree tree = TreeOf(commit.get());
        const bool cut = boundary.contains(id);
        const unsigned parents = cut ? 0 : git_commit_parentcount(commit.get());
        if (parents == 0) {
            // Everything this commit holds began here, or, in a shallow clone, here is as far
            // back as the history goes.
            for (auto it = waiting.begin(); it != waiting.end();) {
                if (!InTree(tree.get(), it->first)) {
                    ++it;
                    continue;
                }
                for (const std::size_t i : it->second)
                    result.dates[i] = time;
                if (cut)
                    result.cutOff += it->second.size();
                it = waiting.erase(it);
            }
            continue;
        }
        // A path changed here when it differs from every parent: a merge that took one side's
        // version leaves the change to that side's commit.
        std::unordered_set<std::string> paths;
        for (unsigned p = 0; p < parents; ++p) {
            const git_oid* parentId = git_commit_parent_id(commit.get(), p);
            const Commit parent = LookUp(rawRepo, *parentId);
            const Tree parentTree = TreeOf(parent.get());
            std::unordered_set<std::string> differing = ChangedPaths(rawRepo, parentTree.get(), tree.get());
            if (p == 0) {
                paths = std::move(differing);
            } else {
                std::erase_if(paths, [&differing](const std::string& path) { return !differing.contains(path); });
            }
            if (seen.insert(*parentId).second)
                queue.push({git_commit_time(parent.get()), *parentId});
        }
        for (const std::string& path : paths)
            settle(path, time);
    }
    return result;
}

}  // namespace sitemap
