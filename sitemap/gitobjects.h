// Git's tree and commit objects read straight from their stored bytes. The history walk of the
// page dates reads tens of thousands of trees; taking their entries where they lie costs no
// allocation per entry and no parsed object per tree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace sitemap::git {

// An object's id: the 20 bytes of its SHA-1.
using ObjectId = std::array<unsigned char, 20>;

struct ObjectIdHash {
    std::size_t operator()(const ObjectId& id) const
    {
        std::size_t h;
        std::memcpy(&h, id.data(), sizeof h);
        return h;
    }
};

constexpr std::uint32_t kTreeMode = 040000;

struct TreeEntry {
    std::string_view name;
    std::uint32_t mode = 0;
    const unsigned char* id = nullptr;  // 20 bytes inside the tree's data

    bool IsTree() const { return mode == kTreeMode; }
    // A file: a regular one or a symbolic link (a submodule's commit is neither).
    bool IsFile() const { return (mode & 0170000) == 0100000 || (mode & 0170000) == 0120000; }
    // Same content and same kind: what git itself compares to tell a change.
    bool SameAs(const TreeEntry& other) const
    {
        return mode == other.mode && std::memcmp(id, other.id, sizeof(ObjectId)) == 0;
    }
};

// The entries of a tree's data ("<octal mode> <name>\0<20-byte id>" one after another), in the
// tree's own order, read one at a time.
class TreeReader {
public:
    explicit TreeReader(std::string_view data) : rest_(data) {}

    // The next entry, or false at the end or at bytes that are no entry (then Broken() is true).
    bool Next(TreeEntry& entry);
    bool Broken() const { return broken_; }

private:
    std::string_view rest_;
    bool broken_ = false;
};

// The order of a tree's entries: by name, bytewise, a folder's name read as if it ended in '/'.
// A file and a folder of the same name are two different entries.
int CompareInTreeOrder(std::string_view a, bool aIsTree, std::string_view b, bool bIsTree);

struct CommitFacts {
    ObjectId tree{};
    std::vector<ObjectId> parents;
    std::int64_t time = 0;  // the committer's time
};

// The tree, parents and committer time of a commit's data; nothing when it is not a commit.
std::optional<CommitFacts> ReadCommit(std::string_view data);

}  // namespace sitemap::git
