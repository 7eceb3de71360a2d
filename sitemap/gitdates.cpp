#include "sitemap/gitdates.h"

#include <git2.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <queue>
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
using Diff = std::unique_ptr<git_diff, Freer<git_diff, git_diff_free>>;
using StatusList = std::unique_ptr<git_status_list, Freer<git_status_list, git_status_list_free>>;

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

// Paths with changes in the index or the work tree against HEAD, limited to prefix.
std::unordered_set<std::string> ChangedInWorkTree(git_repository* repo, const std::string& prefix)
{
    git_status_options options;
    Check(git_status_options_init(&options, GIT_STATUS_OPTIONS_VERSION), "Cannot read the work tree's status");
    options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    options.flags = GIT_STATUS_OPT_EXCLUDE_SUBMODULES;
    std::string folder = prefix;
    char* patterns[] = {folder.data()};
    if (!prefix.empty()) {
        options.pathspec.strings = patterns;
        options.pathspec.count = 1;
    }
    git_status_list* raw = nullptr;
    Check(git_status_list_new(&raw, repo, &options), "Cannot read the work tree's status");
    StatusList list(raw);
    std::unordered_set<std::string> changed;
    const std::size_t count = git_status_list_entrycount(raw);
    for (std::size_t i = 0; i < count; ++i) {
        const git_status_entry* entry = git_status_byindex(raw, i);
        for (const git_diff_delta* delta : {entry->head_to_index, entry->index_to_workdir})
            if (delta) {
                if (delta->old_file.path)
                    changed.insert(delta->old_file.path);
                if (delta->new_file.path)
                    changed.insert(delta->new_file.path);
            }
    }
    return changed;
}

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

// The paths whose blobs differ between the two trees (added and removed ones too).
std::unordered_set<std::string> ChangedPaths(git_repository* repo, git_tree* older, git_tree* newer)
{
    git_diff_options options;
    Check(git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION), "Cannot compare trees");
    options.flags = GIT_DIFF_SKIP_BINARY_CHECK | GIT_DIFF_IGNORE_SUBMODULES;
    git_diff* raw = nullptr;
    Check(git_diff_tree_to_tree(&raw, repo, older, newer, &options), "Cannot compare trees");
    Diff diff(raw);
    std::unordered_set<std::string> paths;
    const std::size_t count = git_diff_num_deltas(raw);
    for (std::size_t i = 0; i < count; ++i)
        paths.insert(git_diff_get_delta(raw, i)->new_file.path);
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
    const std::unordered_set<std::string> changed = ChangedInWorkTree(rawRepo, prefix);

    // The pages still waiting for their commit, by their path in the repository.
    std::unordered_map<std::string, std::vector<std::size_t>> waiting;
    for (std::size_t i = 0; i < pagePaths.size(); ++i) {
        const std::string path = prefix + pagePaths[i];
        if (!changed.contains(path) && InTree(headTree.get(), path))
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
