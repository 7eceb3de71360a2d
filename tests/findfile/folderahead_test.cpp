#include "findfile/folderahead.h"
#include "findfile/helpercrew.h"

#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace findfile {
namespace {

using testsupport::TestTree;

// A long folder's files are tested by every thread that joins in, and come back in report
// order (masks last to first), without the files that could not be described.
TEST(FolderAheadTest, ALongFolderIsTestedByEveryThreadThatJoinsIn)
{
    TestTree tree;
    for (int i = 0; i < 200; ++i)
        tree.Add("long/p" + std::to_string(1000 + i) + (i % 2 ? ".htm" : ".php"), "text");
    TFolderListing listing;
    ASSERT_TRUE(listing.Open(tree.PathOf("long")));

    std::mutex lock;
    std::condition_variable changed;
    bool helperTested = false;
    bool listerWaited = false;
    const std::thread::id lister = std::this_thread::get_id();
    TFileTest test = [&](const std::string&, const TFolderListing& l, const TFolderListing::Entry& e,
                         TListedFolder::File& file) {
        std::unique_lock held(lock);
        // The lister holds on to the first file it takes until a helper has tested one: a folder
        // left to one thread goes on only after the wait, with no file tested by a helper. (A
        // quick helper may take every file itself.)
        if (std::this_thread::get_id() == lister) {
            if (!std::exchange(listerWaited, true))
                changed.wait_for(held, std::chrono::seconds(10), [&] { return helperTested; });
        } else {
            helperTested = true;
            changed.notify_all();
        }
        held.unlock();
        return e.Name != "p1004.php" && l.Describe(e, file.Rec);
    };
    TFolderAhead ahead(128, test);
    THelperCrew crew(1);
    std::vector<TListedFolder::File> files;
    crew.RunBeside([&ahead] { ahead.HelperWork(); },
                   [&] {
                       ahead.TestFiles(tree.PathOf("long") + "/", listing, {"*.php", "*.htm"}, files);
                       ahead.Stop();
                   });
    EXPECT_TRUE(helperTested);

    std::vector<std::string> names;
    for (const TListedFolder::File& file : files) {
        EXPECT_TRUE(file.Rec.Name.empty());  // the entry keeps it
        names.push_back(listing.Entries()[file.Entry].Name);
    }
    ASSERT_EQ(names.size(), 199u);
    EXPECT_EQ(names[0], "p1001.htm");
    EXPECT_EQ(names[99], "p1199.htm");
    EXPECT_EQ(names[100], "p1000.php");
    EXPECT_EQ(names[101], "p1002.php");
    EXPECT_EQ(names[102], "p1006.php");
    EXPECT_EQ(names.back(), "p1198.php");
}

TEST(FolderAheadTest, WhatATestThrowsLeavesOnceEveryFileIsDone)
{
    TestTree tree;
    for (int i = 0; i < 100; ++i)
        tree.Add("long/p" + std::to_string(i) + ".htm");
    TFolderListing listing;
    ASSERT_TRUE(listing.Open(tree.PathOf("long")));
    std::atomic<int> tested{0};
    TFolderAhead ahead(128, [&](const std::string&, const TFolderListing&, const TFolderListing::Entry& e,
                                TListedFolder::File&) {
        ++tested;
        if (e.Name == "p50.htm")
            throw std::runtime_error("cannot test");
        return true;
    });
    THelperCrew crew(2);
    std::vector<TListedFolder::File> files;
    crew.RunBeside([&ahead] { ahead.HelperWork(); },
                   [&] {
                       EXPECT_THROW(ahead.TestFiles(tree.PathOf("long") + "/", listing, {"*.htm"}, files),
                                    std::runtime_error);
                       ahead.Stop();
                   });
    EXPECT_EQ(tested.load(), 100);
    EXPECT_TRUE(files.empty());
}

// Helpers list the folder the walk reaches first, however their listings end: here folder a
// ends before b, so b's subfolder is known last, yet a's second subfolder still comes first.
TEST(FolderAheadTest, HelpersListTheFolderTheWalkReachesFirst)
{
    TestTree tree;
    for (const char* file : {"f.htm", "a/f.htm", "a/a1/f.htm", "a/a2/f.htm", "b/f.htm", "b/b1/f.htm"})
        tree.Add(file);
    TTargetFolder target;
    target.Folder = tree.Root();
    target.Subfolders = true;
    target.FileMasks = {"*.htm"};

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> started;  // folders below the top, in the order their listing began
    auto began = [&](const std::string& name) {
        return std::find(started.begin(), started.end(), name) != started.end();
    };
    // Each listing holds on until the next step has begun, so that a and b are listed at once,
    // a ends (and a1 begins) before b ends, and a1 ends only once the next folder has begun.
    const std::map<std::string, std::function<bool()>> waitFor{
        {"a", [&] { return began("b"); }},
        {"b", [&] { return began("a/a1"); }},
        {"a/a1", [&] { return started.size() >= 4; }},
    };
    TFolderAhead ahead(128, [&](const std::string& folder, const TFolderListing& l, const TFolderListing::Entry& e,
                                TListedFolder::File& file) {
        const std::string name = folder.substr(target.Folder.size(), folder.size() - target.Folder.size() - 1);
        std::unique_lock held(lock);
        if (!name.empty() && !began(name))
            started.push_back(name);
        changed.notify_all();
        if (const auto wait = waitFor.find(name); wait != waitFor.end()) {
            EXPECT_TRUE(changed.wait_for(held, std::chrono::seconds(10), wait->second)) << name;
        }
        held.unlock();
        return l.Describe(e, file.Rec);
    });
    THelperCrew crew(2);
    crew.RunBeside([&ahead] { ahead.HelperWork(); },
                   [&] {
                       const TFolderAhead::NodePtr top = ahead.Start(target);
                       {
                           std::unique_lock held(lock);
                           changed.wait_for(held, std::chrono::seconds(10), [&] { return started.size() >= 4; });
                       }
                       ahead.Stop();
                   });
    ASSERT_GE(started.size(), 4u);
    EXPECT_EQ(started[3], "a/a2");
}

}  // namespace
}  // namespace findfile
