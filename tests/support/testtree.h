// A folder tree made for one test from a list of paths, removed again when the test ends.
// A path ending in "/" is a folder; any other is a file holding the given text.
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

    // The root folder, ending with "/" as the search reports folders.
    std::string Root() const { return root_.string() + "/"; }
    std::string PathOf(const std::string& relative) const { return Root() + relative; }

    void Add(const std::string& relative, const std::string& text = "")
    {
        const std::filesystem::path p = root_ / relative;
        if (!relative.empty() && relative.back() == '/') {
            std::filesystem::create_directories(p);
            return;
        }
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::filesystem::path root_;
};

}  // namespace testsupport
