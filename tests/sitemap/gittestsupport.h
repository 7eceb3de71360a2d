// Git repositories a test makes with the git command: a fixed identity and fixed dates, commits
// written field by field where `git commit` would refuse the time they carry, and trees nested
// deeper than a work tree could be.
#pragma once

#include "tests/sitemap/sitemaptestsupport.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sitemap::testing {

// Runs "git " + args in folder (args may go on with "&& git ..."), with a fixed identity and,
// for commits, the date when; returns what it printed. Throws when it fails.
inline std::string Git(const std::string& folder, const std::string& args, std::int64_t when = 0)
{
    std::string env = "GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@e "
                      "GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@e ";
    if (when != 0)
        env += "GIT_AUTHOR_DATE=@" + std::to_string(when) + " GIT_COMMITTER_DATE=@" + std::to_string(when) + " ";
    const auto r = RunCommand("cd " + Quoted(folder) + " && export " + env + "&& git " + args);
    if (r.status != 0)
        throw std::runtime_error("git " + args + ": " + r.output);
    return r.output;
}

// Commits the whole work tree on top of HEAD with committerTime, seconds as the commit object
// holds them ("99999999999999", "-1"), written as they are.
inline void CommitAtTime(const std::string& folder, const std::string& committerTime)
{
    Git(folder, "add -A && tree=$(git write-tree) && parent=$(git rev-parse HEAD) && "
                "commit=$(printf 'tree %s\\nparent %s\\nauthor t <t@e> 1600000000 +0000\\n"
                "committer t <t@e> %s +0000\\n\\nat a time of its own\\n' \"$tree\" \"$parent\" " +
                    Quoted(committerTime) +
                    " | git hash-object -t commit -w --stdin --literally) && git update-ref HEAD \"$commit\"");
}

// Commits on top of HEAD the tree of base (a tree or commit: "HEAD", an id) with the folder "d"
// added holding folderTree, or with nothing added when folderTree is empty.
inline void CommitWithFolder(const std::string& folder, const std::string& base, const std::string& folderTree,
                             std::int64_t when)
{
    const std::string d = folderTree.empty() ? "" : "; printf '040000 tree %s\\td\\n' " + folderTree;
    Git(folder, "update-ref HEAD $(git commit-tree -p HEAD -m d $( (git ls-tree " + base + d + ") | git mktree))",
        when);
}

// The ids of trees nested one in another, made with `git mktree` from the innermost out: the
// first holds the file "x.html", each next one holds the one before as its folder "d". No work
// tree of that depth is needed.
inline std::vector<std::string> NestedTrees(const std::string& folder, std::size_t levels)
{
    // One mktree for all, told each tree once it has given the id of the one before.
    const std::string script =
        "coproc trees { git mktree --batch; }\n"
        "printf '100644 blob %s\\tx.html\\n\\n' \"$(echo page | git hash-object -w --stdin)\" >&\"${trees[1]}\"\n"
        "read -r id <&\"${trees[0]}\"; echo \"$id\"\n"
        "for ((i = 1; i < " + std::to_string(levels) + "; i++)); do\n"
        "    printf '040000 tree %s\\td\\n\\n' \"$id\" >&\"${trees[1]}\"; read -r id <&\"${trees[0]}\"; echo \"$id\"\n"
        "done\n";
    const auto r = RunCommand("cd " + Quoted(folder) + " && bash -c " + Quoted(script));
    std::vector<std::string> ids;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        ids.push_back(line);
    if (r.status != 0 || ids.size() != levels)
        throw std::runtime_error("git mktree: " + r.output.substr(0, 1000));
    return ids;
}

}  // namespace sitemap::testing
