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

// How many folders deep a tree may lie below the top tree: git's own limit (core.maxTreeDepth).
// A history deeper than that is damaged or made to harm its readers.
constexpr std::size_t kMaxTreeDepth = 4096;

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

struct CommitFacts {
    ObjectId tree{};
    std::vector<ObjectId> parents;
    std::int64_t time = 0;  // the committer's time
};

// The tree, parents and committer time of a commit's data; nothing when it is not a commit.
std::optional<CommitFacts> ReadCommit(std::string_view data);

// Old trees may hold modes like 100664; git reads every plain file as 100644 or 100755.
inline std::uint32_t NormalMode(std::uint32_t mode)
{
    switch (mode & 0170000) {
    case 0040000:
        return kTreeMode;
    case 0100000:
        return (mode & 0111) ? 0100755 : 0100644;
    default:
        return mode;
    }
}

inline bool TreeReader::Next(TreeEntry& entry)
{
    if (rest_.empty())
        return false;
    std::uint32_t mode = 0;
    std::size_t i = 0;
    while (i < rest_.size() && rest_[i] >= '0' && rest_[i] <= '7')
        mode = mode << 3 | static_cast<std::uint32_t>(rest_[i++] - '0');
    const std::size_t nul = rest_.find('\0', i);
    if (i == 0 || i >= rest_.size() || rest_[i] != ' ' || nul == std::string_view::npos || nul == i + 1 ||
        rest_.size() - nul - 1 < sizeof(ObjectId)) {
        broken_ = true;
        rest_ = {};
        return false;
    }
    entry.mode = NormalMode(mode);
    entry.name = rest_.substr(i + 1, nul - i - 1);
    entry.id = reinterpret_cast<const unsigned char*>(rest_.data() + nul + 1);
    rest_.remove_prefix(nul + 1 + sizeof(ObjectId));
    return true;
}

// The order of a tree's entries: by name, bytewise, a folder's name read as if it ended in '/'.
// A file and a folder of the same name are two different entries. Names are short: a loop beats
// a call to memcmp.
inline int CompareInTreeOrder(std::string_view a, bool aIsTree, std::string_view b, bool bIsTree)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    const auto after = [common](std::string_view name, bool isTree) -> int {
        return name.size() > common ? static_cast<unsigned char>(name[common]) : (isTree ? '/' : '\0');
    };
    return after(a, aIsTree) - after(b, bIsTree);
}

}  // namespace sitemap::git
