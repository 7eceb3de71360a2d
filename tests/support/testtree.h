// A folder tree made for one test, removed with everything in it when the test ends: the one
// scratch folder of every room's tests. A path ending in "/" is a folder; any other is a file
// holding the given text.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct TreeFile {
    std::string Path;
    std::string Text = "";
};

class TestTree {
public:
    explicit TestTree(const std::vector<TreeFile>& entries = {})
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brindle-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        root_ = pattern;
        for (const TreeFile& e : entries)
            Add(e.Path, e.Text);
    }
    ~TestTree()
    {
        std::error_code ec;
        // Folders a test made unreadable must be opened again before they can be removed.
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        for (auto it = std::filesystem::recursive_directory_iterator(
                 root_, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }
    TestTree(const TestTree&) = delete;
    TestTree& operator=(const TestTree&) = delete;

    // The root folder, ending with "/" as the search reports folders and the run's folders are.
    std::string Root() const { return root_.string() + "/"; }
    const std::filesystem::path& Folder() const { return root_; }
    std::string PathOf(const std::string& relative) const { return Root() + relative; }
    std::string operator/(const std::string& relative) const { return PathOf(relative); }

    // Makes the folder, or the file with its folders; returns its path.
    std::string Add(const std::string& relative, const std::string& text = "")
    {
        const std::filesystem::path p = root_ / relative;
        if (!relative.empty() && relative.back() == '/') {
            std::filesystem::create_directories(p);
            return PathOf(relative);
        }
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out)
            throw std::runtime_error("cannot write " + p.string());
        return PathOf(relative);
    }

private:
    std::filesystem::path root_;
};

}  // namespace testsupport
