// A folder tree made for one test, removed with everything in it when the test ends: the one
// scratch folder of every room's tests. A path ending in "/" is a folder; any other is a file
// holding the given text.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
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
    ~TestTree() { Remove(root_); }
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
    // Removes the tree folder by folder, down by name and back up by "..", with only the folder
    // at hand open and no path longer than a name: remove_all holds a descriptor per level and
    // builds each path whole, which a deep tree outgrows. Folders a test made unreadable are
    // opened again first.
    static void Remove(const std::filesystem::path& root)
    {
        struct Level {
            std::string name;               // in the folder above
            std::vector<std::string> left;  // its subfolders still to remove
        };
        std::vector<Level> levels;
        ::chmod(root.c_str(), 0700);
        int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        std::string name;
        while (fd >= 0) {
            if (levels.empty() || !name.empty()) {
                levels.push_back({std::move(name), RemoveFiles(fd)});
                name.clear();
            }
            Level& level = levels.back();
            if (!level.left.empty()) {
                name = std::move(level.left.back());
                level.left.pop_back();
                ::fchmodat(fd, name.c_str(), 0700, 0);
                const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                ::close(fd);
                fd = sub;
                continue;
            }
            const int up = levels.size() > 1 ? ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
            ::close(fd);
            fd = up;
            if (up >= 0)
                ::unlinkat(up, level.name.c_str(), AT_REMOVEDIR);
            levels.pop_back();
        }
        ::rmdir(root.c_str());
    }

    // Removes every entry of the open folder but its subfolders, which it returns.
    static std::vector<std::string> RemoveFiles(int fd)
    {
        std::vector<std::string> names;
        if (DIR* dir = ::fdopendir(::dup(fd))) {
            while (const dirent* e = ::readdir(dir))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.emplace_back(e->d_name);
            ::closedir(dir);
        }
        std::erase_if(names, [fd](const std::string& n) {
            return ::unlinkat(fd, n.c_str(), 0) == 0 || errno != EISDIR;  // gone, or no folder
        });
        return names;
    }

    std::filesystem::path root_;
};

}  // namespace testsupport
