#include "findfile/exceptiondisplay.h"
#include "findfile/findfile.h"
#include "findfile/mainthread.h"
#include "findfile/searchthread.h"

#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <thread>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace findfile {
namespace {

using testsupport::TestTree;
using Log = std::vector<std::string>;

std::size_t OpenDescriptors()
{
    const auto fds = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

// The open descriptors once they are back to `count`, or after two seconds: a search on the
// worker is reported finished from the main thread while its thread may still be ending, so
// a count taken at once can catch the process in between. A descriptor left open for good
// still shows.
std::size_t OpenDescriptorsSettledAt(std::size_t count)
{
    for (int i = 0; i < 200 && OpenDescriptors() != count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return OpenDescriptors();
}

// How a search runs: on a worker or on the caller's thread, and with how many helpers listing
// folders and reading files ahead of the walk.
struct Mode {
    bool threaded;
    int helpers;
};

std::string ModeName(const testing::TestParamInfo<Mode>& info)
{
    return std::string(info.param.threaded ? "Threaded" : "Unthreaded") +
           (info.param.helpers > 0 ? std::to_string(info.param.helpers) + "Helpers" : "");
}

// A component whose five events write one line each to a log.
class Search : public testing::TestWithParam<Mode> {
protected:
    Search()
    {
        SetMainThread(&main);
        ff.Threaded = GetParam().threaded;
        ff.HelperThreads = GetParam().helpers;
        ff.Criteria().Files.FileName = "*.htm?;*.php";
        ff.Criteria().Files.Location = tree.Root();
        ff.OnSearchBegin = [this](TFindFile&) { log.push_back("begin"); };
        ff.OnSearchAbort = [this](TFindFile&) { log.push_back("abort"); };
        ff.OnSearchFinish = [this](TFindFile& s) { log.push_back(s.Aborted() ? "finish aborted" : "finish"); };
        ff.OnFolderChange = [this](TFindFile& s, const std::string& folder, TFolderIgnore& answer) {
            log.push_back("folder " + Relative(folder) + " L" + std::to_string(s.CurrentLevel()));
            if (auto it = answers.find(Relative(folder)); it != answers.end())
                answer = it->second;
        };
        ff.OnFileMatch = [this](TFindFile&, const std::string& folder, const TSearchRec& rec) {
            log.push_back(Relative(folder) + rec.Name);
            ++matches;
            if (onMatch)
                onMatch();
        };
        ff.OnReadError = [this](TFindFile&, const std::string& path, int error) {
            log.push_back("unreadable " + Relative(path) + ": " + std::strerror(error));
        };
    }
    ~Search() override
    {
        SetMainThread(nullptr);
        SetExceptionDisplay({});
    }

    std::string Relative(const std::string& folder) const
    {
        return folder.starts_with(tree.Root()) ? folder.substr(tree.Root().size()) : folder;
    }

    // Runs a search to its end in either mode.
    void Run()
    {
        ff.Execute();
        main.ProcessMessagesUntil([this] { return !ff.Busy(); });
    }

    TestTree tree{{{"index.htm"},
                   {"about.html"},
                   {"contact.php"},
                   {"style.css"},
                   {"a/page.htm", "hello world"},
                   {"a/deep/x.php", "say hello"},
                   {"b/y.htm"},
                   {".hid/h.htm"}}};
    TQueueMainThread main;
    TFindFile ff;
    Log log;
    std::map<std::string, TFolderIgnore> answers;
    std::atomic<int> matches{0};
    std::function<void()> onMatch;
};

const Log kWholeTree = {"begin",       "folder  L1",       "contact.php",  "about.html",   "index.htm",
                        "folder .hid/ L2", ".hid/h.htm",   "folder a/ L2", "a/page.htm",   "folder a/deep/ L3",
                        "a/deep/x.php", "folder b/ L2",    "b/y.htm",      "finish"};

TEST_P(Search, ReportsMasksLastToFirstAndEntriesBeforeSubfolders)
{
    Run();
    EXPECT_EQ(log, kWholeTree);
    EXPECT_FALSE(ff.Busy());
    EXPECT_FALSE(ff.Aborted());
    EXPECT_EQ(ff.TargetSearch(), nullptr);
    EXPECT_EQ(ff.SearchThread(), nullptr);
}

TEST_P(Search, CanSearchAgainWithChangedCriteria)
{
    Run();
    log.clear();
    ff.Criteria().Files.FileName = "*.css";
    Run();
    EXPECT_EQ(log, (Log{"begin", "folder  L1", "style.css", "folder .hid/ L2", "folder a/ L2", "folder a/deep/ L3",
                        "folder b/ L2", "finish"}));
}

TEST_P(Search, LocationNamedTwiceInTwoFormsDoublesItsMasks)
{
    ff.Criteria().Files.Location = tree.PathOf("b") + ";" + tree.PathOf("b/") + ";" + tree.PathOf("a/../b");
    Run();
    EXPECT_EQ(log, (Log{"begin", "folder b/ L1", "b/y.htm", "b/y.htm", "b/y.htm", "finish"}));
}

TEST_P(Search, IncludedEntriesComeFirstAndKeepTheirSigns)
{
    ff.Criteria().Files.FileName = "*.css";
    ff.Criteria().Files.Included = {tree.PathOf("b/*.htm"), "<" + tree.PathOf("a/*.php"), tree.PathOf("a/*.htm")};
    ff.Criteria().Files.Location = "<" + tree.Root();
    Run();
    EXPECT_EQ(log, (Log{"begin", "folder b/ L1", "b/y.htm",
                        // a/ was named twice: one target with both masks, the last mention's sign
                        "folder a/ L1", "a/page.htm", "folder a/deep/ L2", "a/deep/x.php",
                        // the location's "<" keeps the walk in the top folder
                        "folder  L1", "style.css", "finish"}));
}

TEST_P(Search, EmptyMaskListStillEntersEveryFolder)
{
    ff.Criteria().Files.FileName = " ; ";
    ff.Criteria().Files.Location = tree.PathOf("a");
    Run();
    EXPECT_EQ(log, (Log{"begin", "folder a/ L1", "folder a/deep/ L2", "finish"}));
}

TEST_P(Search, MissingLocationRaisesOneFolderChangeAndSaysItCannotBeRead)
{
    ff.Criteria().Files.Location = tree.PathOf("missing");
    Run();
    EXPECT_EQ(log, (Log{"begin", "folder missing/ L1", "unreadable missing/: No such file or directory", "finish"}));
}

TEST_P(Search, FolderGoneBeforeItsTurnIsReportedAndTheRestSearched)
{
    tree.Add("c/z.htm");
    answers.clear();
    // b/ goes while the second target is searched, after its top folder was listed.
    int visitsOfA = 0;
    ff.OnFolderChange = [this, &visitsOfA](TFindFile&, const std::string& folder, TFolderIgnore&) {
        log.push_back("folder " + Relative(folder));
        if (Relative(folder) == "a/" && ++visitsOfA == 2)
            std::filesystem::remove_all(tree.PathOf("b"));
    };
    ff.Criteria().Files.Location = tree.PathOf("a") + ";" + tree.Root();
    ff.Criteria().Files.Subfolders = true;
    ff.Criteria().Files.MinLevel = 2;
    ff.Criteria().Files.FileName = "*.htm";
    Run();
    EXPECT_EQ(log, (Log{"begin", "folder a/", "folder a/deep/", "folder ", "folder .hid/", ".hid/h.htm", "folder a/",
                        "a/page.htm", "folder a/deep/", "folder b/", "unreadable b/: No such file or directory",
                        "folder c/", "c/z.htm", "finish"}));
}

TEST_P(Search, FolderListTakesEachFolderAsItIsNamed)
{
    // Letter case tells two folders apart, and a ";" is part of a name. A folder named twice
    // has its masks twice, as in the ";" list.
    tree.Add("A/upper.htm");
    tree.Add("a;b/semi.htm");
    ff.Criteria().Files.Location.clear();
    ff.Criteria().Files.Folders = {"<" + tree.PathOf("A"), "<" + tree.PathOf("a"), "<" + tree.PathOf("a;b"),
                                   "<" + tree.PathOf("a")};
    ff.OnFolderChange = nullptr;
    Run();
    EXPECT_EQ(log, (Log{"begin", "A/upper.htm", "a/page.htm", "a/page.htm", "a;b/semi.htm", "finish"}));
}

TEST_P(Search, FoldersDeeperThanAnyPathAreSearched)
{
    // Three hundred levels of twenty-byte names: a path of 6,300 bytes, past what the system
    // takes whole. Made one step at a time, as no path could make it at once.
    constexpr int kLevels = 300;
    std::string expectedLast;
    {
        int fd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY);
        for (int level = 1; level <= kLevels; ++level) {
            char name[32];
            std::snprintf(name, sizeof name, "level-%014d", level);
            ASSERT_EQ(::mkdirat(fd, name, 0755), 0);
            const int next = ::openat(fd, name, O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
            const int page = ::openat(fd, "p.htm", O_WRONLY | O_CREAT, 0644);
            ASSERT_EQ(::write(page, "deep", 4), 4);
            ::close(page);
            expectedLast += std::string(name) + "/";
        }
        ::close(fd);
    }
    expectedLast += "p.htm";
    ff.OnFolderChange = nullptr;
    ff.Criteria().Files.Location = tree.PathOf("level-00000000000001");
    for (const char* phrase : {"", "deep"}) {
        SCOPED_TRACE(phrase);
        log.clear();
        ff.Criteria().Content.SetPhrase(phrase);
        const std::size_t openBefore = OpenDescriptors();
        Run();
        ASSERT_EQ(log.size(), kLevels + 2u);
        EXPECT_EQ(log[kLevels], expectedLast);
        EXPECT_GT(tree.Root().size() + expectedLast.size(), 4096u);
        EXPECT_EQ(OpenDescriptorsSettledAt(openBefore), openBefore);
    }
}

TEST_P(Search, ContentSearchNeverReportsFolders)
{
    ff.Criteria().Files.FileName = "*";
    ff.Criteria().Attribute.SetAttributes({ffArchive, ffDirectory});
    ff.Criteria().Content.SetPhrase("HELLO");
    ff.OnFolderChange = nullptr;
    Run();
    EXPECT_EQ(log, (Log{"begin", "a/page.htm", "a/deep/x.php", "finish"}));
}

TEST_P(Search, ExcludedSpecsDropMatchingFiles)
{
    ff.Criteria().Files.Excluded = {"a/page.htm", "*.php"};
    ff.OnFolderChange = nullptr;
    Run();
    EXPECT_EQ(log, (Log{"begin", "about.html", "index.htm", ".hid/h.htm", "b/y.htm", "finish"}));
}

TEST_P(Search, SpecialEntriesNeitherBlockNorLoop)
{
    ASSERT_EQ(::mkfifo(tree.PathOf("b/pipe.htm").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("nowhere", tree.PathOf("b/dead.htm").c_str()), 0);
    ASSERT_EQ(::symlink("..", tree.PathOf("a/deep/up").c_str()), 0);
    ASSERT_EQ(::symlink("../a/page.htm", tree.PathOf("b/link.htm").c_str()), 0);
    ff.Criteria().Files.Location = tree.PathOf("a") + ";" + tree.PathOf("b");
    Run();
    EXPECT_EQ(log, (Log{"begin", "folder a/ L1", "a/page.htm", "folder a/deep/ L2", "a/deep/x.php",
                        "folder b/ L1", "b/dead.htm", "b/link.htm", "b/pipe.htm", "b/y.htm", "finish"}));

    // A content search reads regular files only, the FIFO would block it forever; a link to
    // a page is read through. Every file it opened is closed again.
    log.clear();
    ff.Criteria().Content.SetPhrase("hello");
    const std::size_t openBefore = OpenDescriptors();
    Run();
    EXPECT_EQ(log, (Log{"begin", "folder a/ L1", "a/page.htm", "folder a/deep/ L2", "a/deep/x.php",
                        "folder b/ L1", "b/link.htm", "finish"}));
    EXPECT_EQ(OpenDescriptorsSettledAt(openBefore), openBefore);
}

TEST_P(Search, AbortFromAHandlerStopsTheWalk)
{
    // Threaded, the handler runs on the worker, which cannot wait for itself: it stops at
    // its next test, and the main thread raises the abort and the finish.
    onMatch = [this] { ff.Abort(); };
    Run();
    EXPECT_EQ(log, (Log{"begin", "folder  L1", "contact.php", "abort", "finish aborted"}));
    EXPECT_TRUE(ff.Aborted());
}

TEST_P(Search, AbortWhenIdleOrBusyElsewhereChangesNothing)
{
    ff.Abort();
    EXPECT_TRUE(log.empty());
    onMatch = [this] { ff.Execute(); };  // Execute during the search is ignored
    Run();
    EXPECT_EQ(log, kWholeTree);
}

TEST_P(Search, ExceptionFromAHandlerEndsTheSearch)
{
    std::vector<std::string> shown;
    SetExceptionDisplay([&](const std::string& message) { shown.push_back(message); });
    onMatch = [] { throw std::runtime_error("handler failed"); };
    if (GetParam().threaded) {
        Run();
        EXPECT_EQ(shown, (std::vector<std::string>{"handler failed"}));
    } else {
        EXPECT_THROW(Run(), std::runtime_error);
        EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(log, (Log{"begin", "folder  L1", "contact.php", "finish"}));
    EXPECT_FALSE(ff.Busy());
    EXPECT_EQ(ff.CurrentLevel(), 0);

    log.clear();
    onMatch = nullptr;
    Run();
    EXPECT_EQ(log, kWholeTree);
}

TEST_P(Search, FolderAnswersDecideFilesAndSubfolders)
{
    struct AnswerCase {
        const char* label;
        TFolderIgnore answer;
        Log underA;
    };
    const AnswerCase cases[] = {
        {"None", fiNone, {"folder a/ L2", "a/page.htm", "folder a/deep/ L3", "a/deep/x.php"}},
        {"JustThis", fiJustThis, {"folder a/ L2", "folder a/deep/ L3", "a/deep/x.php"}},
        {"JustSubfolders", fiJustSubfolders, {"folder a/ L2", "a/page.htm"}},
        {"ThisAndSubfolders", fiThisAndSubfolders, {"folder a/ L2"}},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        answers["a/"] = c.answer;
        Run();
        Log expected(kWholeTree.begin(), kWholeTree.begin() + 7);
        expected.insert(expected.end(), c.underA.begin(), c.underA.end());
        expected.insert(expected.end(), kWholeTree.end() - 3, kWholeTree.end());
        EXPECT_EQ(log, expected);
    }
}

TEST_P(Search, ContentSearchOfALongFolderKeepsTheListingOrder)
{
    // More entries than are tested ahead at once; both masks match every name, so each
    // holder of the phrase is reported once per mask, the last mask first.
    auto name = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "p%04d.htm", i);
        return std::string(text);
    };
    constexpr int kFiles = 2600;
    for (int i = kFiles - 1; i >= 0; --i)
        tree.Add("long/" + name(i), i % 7 == 0 ? "x hello x" : "nothing here");
    ff.Criteria().Files.Location = tree.PathOf("long");
    ff.Criteria().Files.FileName = "p*.htm;*.htm";
    ff.Criteria().Content.SetPhrase("hello");
    ff.OnFolderChange = nullptr;
    Run();
    Log expected{"begin"};
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < kFiles; i += 7)
            expected.push_back("long/" + name(i));
    expected.push_back("finish");
    EXPECT_EQ(log, expected);

    // Stopped by a handler half way through: nothing is reported after the abort.
    log.clear();
    matches = 0;
    onMatch = [this] {
        if (matches == 500)
            ff.Abort();
    };
    Run();
    ASSERT_EQ(log.size(), 1u + 500u + 2u);
    EXPECT_EQ(Log(log.begin(), log.begin() + 501), Log(expected.begin(), expected.begin() + 501));
    EXPECT_EQ(Log(log.end() - 2, log.end()), (Log{"abort", "finish aborted"}));
}

TEST_P(Search, FoldersListedAheadReportWhatTheWalkOnOneThreadReports)
{
    // More folders than the helpers may hold listed at once, in runs that are skipped, cut
    // short or taken apart while the walk goes on, and a link that leads round in a circle.
    auto addTop = [this](int i) {
        const std::string top = "t" + std::to_string(i) + "/";
        tree.Add(top + "p.htm", "one page");
        for (int j = 0; j < 6; ++j)
            tree.Add(top + "s" + std::to_string(j) + "/q" + std::to_string(j) + ".php", j % 2 ? "page" : "none");
    };
    for (int i = 0; i < 40; ++i)
        addTop(i);
    tree.Add("t5/s2/deeper/r.htm", "page");
    ASSERT_EQ(::symlink("../..", tree.PathOf("t7/s1/loop").c_str()), 0);
    ASSERT_EQ(::chmod(tree.PathOf("t9/s3").c_str(), 0), 0);  // root reads it all the same
    answers = {{"t3/", fiThisAndSubfolders}, {"t4/", fiJustThis}, {"t6/", fiJustSubfolders},
               {"t5/s2/", fiThisAndSubfolders}};
    ff.Criteria().Files.Location = tree.Root() + ";" + tree.PathOf("t1") + ";" + tree.PathOf("missing");
    const auto baseFolderChange = ff.OnFolderChange;
    // Once the walk has come to t20/, helpers have had time to list t21/ ahead: then it goes.
    // (A folder's entries may be listed that much earlier: one that goes from a folder listed
    // ahead is still entered, and found gone, where a later listing would not name it.)
    ff.OnFolderChange = [&](TFindFile& s, const std::string& folder, TFolderIgnore& answer) {
        baseFolderChange(s, folder, answer);
        if (Relative(folder) == "t20/") {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::filesystem::remove_all(tree.PathOf("t21"));
        }
    };
    // A walk for names, and one that reads the files for text.
    for (const char* phrase : {"", "page"}) {
        SCOPED_TRACE(phrase);
        ff.Criteria().Content.SetPhrase(phrase);
        log.clear();
        addTop(21);
        ff.HelperThreads = GetParam().helpers;
        Run();
        const Log listedAhead = log;
        EXPECT_GT(listedAhead.size(), *phrase ? 200u : 300u);
        auto has = [&listedAhead](const std::string& line) {
            return std::find(listedAhead.begin(), listedAhead.end(), line) != listedAhead.end();
        };
        EXPECT_TRUE(has("unreadable t21/: No such file or directory"));
        EXPECT_TRUE(has("unreadable missing/: No such file or directory"));
        EXPECT_TRUE(::geteuid() == 0 || has("unreadable t9/s3/: Permission denied"));
        EXPECT_FALSE(has("folder t7/s1/loop/ L4"));
        EXPECT_FALSE(has("folder t5/s2/deeper/ L4"));
        EXPECT_EQ(has("t2/s0/q0.php"), !*phrase);

        // The same tree walked again on one thread, t21/ made again to go again.
        log.clear();
        addTop(21);
        ff.HelperThreads = 0;
        Run();
        EXPECT_EQ(log, listedAhead);
    }
}

TEST_P(Search, HelpersListABoundedStretchAhead)
{
    // A walk held up at its first folder while helpers could list six hundred folders ahead.
    for (int i = 0; i < 600; ++i)
        tree.Add("many/f" + std::to_string(i) + "/p.htm");
    ff.Criteria().Files.Location = tree.PathOf("many");
    const std::size_t openBefore = OpenDescriptors();
    std::size_t mostOpen = 0;
    ff.OnFolderChange = [&](TFindFile&, const std::string& folder, TFolderIgnore&) {
        if (Relative(folder) == "many/f0/")
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        mostOpen = std::max(mostOpen, OpenDescriptors());
    };
    Run();
    EXPECT_EQ(matches, 600);
    EXPECT_LT(mostOpen, openBefore + 200);
    EXPECT_EQ(OpenDescriptorsSettledAt(openBefore), openBefore);
}

INSTANTIATE_TEST_SUITE_P(Modes, Search,
                         testing::Values(Mode{false, 0}, Mode{true, 0}, Mode{false, 2}, Mode{true, 2}), ModeName);

// Cases that only a search on the worker can show.
class ThreadedSearch : public Search {};

TEST_P(ThreadedSearch, AbortsFromTheMainThreadWhileAHandlerWaitsForIt)
{
    // Each report waits for the main thread, as the program's list updates do.
    onMatch = [this] { main.RunAndWait([] {}); };
    ff.Execute();
    main.ProcessMessagesUntil([this] { return matches > 0 || !ff.Busy(); });
    ff.Abort();
    EXPECT_FALSE(ff.Busy());
    EXPECT_TRUE(ff.Aborted());
    EXPECT_EQ(ff.SearchThread(), nullptr);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(Log(log.end() - 2, log.end()), (Log{"abort", "finish aborted"}));
    EXPECT_LT(log.size(), kWholeTree.size());

    ff.Abort();  // a second Abort raises nothing
    ff.Execute();
    main.ProcessMessagesUntil([this] { return !ff.Busy(); });
    EXPECT_FALSE(ff.Aborted());
    EXPECT_EQ(log.back(), "finish");
}

TEST_P(ThreadedSearch, AbortAfterTheWalkStillCountsAsAbort)
{
    ff.Execute();
    main.WaitUntilPending();  // the worker has walked everything and waits for its end
    ff.Abort();
    Log expected = kWholeTree;
    expected.back() = "abort";
    expected.push_back("finish aborted");
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(ff.Aborted());
    EXPECT_FALSE(ff.Busy());
}

TEST_P(ThreadedSearch, DestroyingTheComponentStopsTheWorkerSilently)
{
    auto component = std::make_unique<TFindFile>();
    component->Threaded = true;
    component->Criteria() = ff.Criteria();
    component->OnSearchAbort = ff.OnSearchAbort;
    component->OnSearchFinish = ff.OnSearchFinish;
    component->OnFileMatch = [this](TFindFile&, const std::string&, const TSearchRec&) {
        ++matches;
        main.RunAndWait([] {});
    };
    component->Execute();
    main.ProcessMessagesUntil([this] { return matches > 0; });
    component.reset();
    EXPECT_TRUE(log.empty());
    EXPECT_LT(matches, 6);
}

TEST_P(ThreadedSearch, NeedsAMainThread)
{
    SetMainThread(nullptr);
    EXPECT_THROW(ff.Execute(), std::logic_error);
    EXPECT_EQ(log, (Log{"begin", "finish"}));
    EXPECT_FALSE(ff.Busy());
}

INSTANTIATE_TEST_SUITE_P(Modes, ThreadedSearch, testing::Values(Mode{true, 0}, Mode{true, 2}), ModeName);

// A chain of folders named "d" below Top, Levels deep, made one step at a time as no path could
// make it at once; the folder with k of them holds "p<k>.htm" for each k in Pages, and the one
// with Fork of them a folder "e" beside its "d", holding "side.htm".
void AddChain(const std::string& Top, int Levels, const std::set<int>& Pages, int Fork)
{
    auto page = [](int folder, const std::string& name) {
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    };
    int fd = ::open(Top.c_str(), O_RDONLY | O_DIRECTORY);
    for (int k = 0;; ++k) {
        if (Pages.count(k))
            page(fd, "p" + std::to_string(k) + ".htm");
        if (k == Fork) {
            ASSERT_EQ(::mkdirat(fd, "e", 0755), 0);
            const int side = ::openat(fd, "e", O_RDONLY | O_DIRECTORY);
            page(side, "side.htm");
            ::close(side);
        }
        if (k == Levels)
            break;
        ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    ::close(fd);
}

std::string Chain(int Levels)
{
    std::string path;
    for (int k = 0; k < Levels; ++k)
        path += "d/";
    return path;
}

// Where two long logs part, cut short: a mismatch printed whole would hold every line.
std::string FirstDifference(const Log& Got, const Log& Wanted)
{
    for (std::size_t i = 0; i < std::max(Got.size(), Wanted.size()); ++i) {
        const std::string got = i < Got.size() ? Got[i] : "(none)";
        const std::string wanted = i < Wanted.size() ? Wanted[i] : "(none)";
        if (got != wanted)
            return "line " + std::to_string(i) + ": " + got.substr(0, 80) + " instead of " + wanted.substr(0, 80);
    }
    return {};
}

// A tree far deeper than a walk could take that went one call deeper for each level: the walk
// on its own and the one with folders listed ahead.
class DeepSearch : public Search {};

TEST_P(DeepSearch, EntersEveryFolderInItsTurnAndReportsEveryPage)
{
    constexpr int kLevels = 12000;
    constexpr int kFork = kLevels / 2;
    const std::set<int> pages{0, 1, kFork, kLevels};
    const std::string top = tree.Add("deep/");
    AddChain(top, kLevels, pages, kFork);
    ff.Criteria().Files.FileName = "*.htm";
    ff.Criteria().Files.Location = top;
    ff.OnFileMatch = [&](TFindFile&, const std::string& folder, const TSearchRec& rec) {
        log.push_back(folder.substr(top.size()) + rec.Name);
    };
    // A folder is logged by its level and its last name, and its path checked against its level.
    // Deep down only some folders above stay open.
    int wrongPaths = 0;
    const std::size_t openBefore = OpenDescriptors();
    std::size_t mostOpen = 0;
    ff.OnFolderChange = [&](TFindFile& s, const std::string& folder, TFolderIgnore&) {
        const std::string relative = folder.substr(top.size());
        if (relative.size() != 2u * (s.CurrentLevel() - 1u))
            ++wrongPaths;
        if (s.CurrentLevel() % 500 == 0)
            mostOpen = std::max(mostOpen, OpenDescriptors());
        const std::size_t last = relative.size() < 2 ? 0 : relative.size() - 2;
        log.push_back("folder L" + std::to_string(s.CurrentLevel()) + " " + relative.substr(last, 1));
    };
    Run();

    Log expected{"begin"};
    for (int k = 0; k <= kLevels; ++k) {
        expected.push_back("folder L" + std::to_string(k + 1) + (k == 0 ? " " : " d"));
        if (pages.count(k))
            expected.push_back(Chain(k) + "p" + std::to_string(k) + ".htm");
    }
    expected.push_back("folder L" + std::to_string(kFork + 2) + " e");
    expected.push_back(Chain(kFork) + "e/side.htm");
    expected.push_back("finish");
    EXPECT_EQ(FirstDifference(log, expected), "");
    EXPECT_EQ(wrongPaths, 0);
    EXPECT_LT(mostOpen, openBefore + 200);
    EXPECT_EQ(OpenDescriptorsSettledAt(openBefore), openBefore);
}

INSTANTIATE_TEST_SUITE_P(Modes, DeepSearch, testing::Values(Mode{false, 0}, Mode{true, 2}), ModeName);

// A derived component's own entry test still decides, on the thread that walks, and a record
// other than the one listed is judged by its own file.
TEST(DerivedSearch, OverriddenEntryTestDecidesOnTheWalkingThread)
{
    class Picky : public TFindFile {
    public:
        std::set<std::thread::id> askedOn;

    protected:
        bool IsAcceptedFile(const std::string& Folder, const TSearchRec& FileInfo) override
        {
            askedOn.insert(std::this_thread::get_id());
            if (FileInfo.Name.find('3') == std::string::npos)
                return TFindFile::IsAcceptedFile(Folder, FileInfo);
            TSearchRec other = FileInfo;
            other.Name = "plain.txt";  // holds no phrase
            return TFindFile::IsAcceptedFile(Folder, other);
        }
    };
    TestTree tree{{{"plain.txt", "nothing"}}};
    Log expected;
    for (int i = 10; i < 50; ++i) {
        const std::string name = "p" + std::to_string(i) + ".htm";
        tree.Add(name, "hello");
        if (name.find('3') == std::string::npos)
            expected.push_back(name);
    }
    Picky ff;
    ff.Criteria().Files.FileName = "*.htm";
    ff.Criteria().Files.Location = tree.Root();
    ff.Criteria().Content.SetPhrase("hello");
    Log files;
    ff.OnFileMatch = [&](TFindFile&, const std::string&, const TSearchRec& rec) { files.push_back(rec.Name); };
    ff.Execute();
    EXPECT_EQ(files, expected);
    EXPECT_EQ(ff.askedOn, std::set<std::thread::id>{std::this_thread::get_id()});
}

struct LevelCase {
    const char* label;
    std::uint16_t minLevel, maxLevel;
    Log files;
};

class Levels : public testing::TestWithParam<LevelCase> {};

TEST_P(Levels, LimitWhichFoldersAreSearched)
{
    TestTree tree{{{"top.htm"}, {"one/one.htm"}, {"one/two/two.htm"}, {"one/two/three/three.htm"}}};
    TFindFile ff;
    ff.Criteria().Files.FileName = "*.htm";
    ff.Criteria().Files.Location = tree.Root();
    ff.Criteria().Files.MinLevel = GetParam().minLevel;
    ff.Criteria().Files.MaxLevel = GetParam().maxLevel;
    Log files;
    ff.OnFileMatch = [&](TFindFile&, const std::string&, const TSearchRec& rec) { files.push_back(rec.Name); };
    ff.Execute();
    EXPECT_EQ(files, GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Levels,
    testing::Values(LevelCase{"NoLimits", 0, 0, {"top.htm", "one.htm", "two.htm", "three.htm"}},
                    LevelCase{"MinOneIsTheTop", 1, 0, {"top.htm", "one.htm", "two.htm", "three.htm"}},
                    LevelCase{"MinTwoSkipsTheTop", 2, 0, {"one.htm", "two.htm", "three.htm"}},
                    LevelCase{"MaxOneIsTheTopOnly", 0, 1, {"top.htm"}},
                    LevelCase{"MaxTwoAddsDirectSubfolders", 0, 2, {"top.htm", "one.htm"}},
                    LevelCase{"Window", 2, 3, {"one.htm", "two.htm"}},
                    LevelCase{"MinAboveMax", 3, 2, {}}),
    [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace findfile
