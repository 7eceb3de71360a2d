// Page dates from a git history built by the test with the git command: three commits touching
// different pages, a dirty page, an untracked one, and a shallow clone of it all; and histories
// damaged or made to harm their readers.
#include "sitemap/gitdates.h"
#include "sitemap/gitobjects.h"
#include "sitemap/pagedates.h"

#include "tests/sitemap/gittestsupport.h"
#include "tests/sitemap/sitemaptestsupport.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

using testing::CommitAtTime;
using testing::CommitWithFolder;
using testing::Git;
using testing::NestedTrees;
using testing::Quoted;
using testing::SetLastWriteTime;
using testing::UtcSeconds;

constexpr std::int64_t kFirst = 1600000000;
constexpr std::int64_t kSecond = 1600100000;
constexpr std::int64_t kThird = 1600200000;
constexpr std::int64_t kDirtyTime = 1700000000;
constexpr std::int64_t kUntrackedTime = 1700000500;

// The dates read three ways, which must agree: with the pages at once; with the whole history
// noted before the pages come; and with the notes cut short after one file, so that the walk
// compares again the commit it left halfway.
GitDates ReadEveryWay(const std::string& folder, const std::vector<std::string>& pages)
{
    const GitDates direct = ReadGitDates(folder, pages);
    for (const std::size_t limit : {GitHistoryReader::kNoteLimit, std::size_t{1}}) {
        GitHistoryReader reader(folder, limit);
        reader.AwaitNotes();
        const GitDates noted = reader.Dates(pages);
        EXPECT_EQ(noted.dates, direct.dates) << "note limit " << limit;
        EXPECT_EQ(noted.cutOff, direct.cutOff) << "note limit " << limit;
    }
    return direct;
}

// The site lives in "site/" below the repository's top, so paths are taken relative to it.
class GitSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string top = repo.Root();
        Git(top, "init -q -b main");
        repo.Add("site/a.html", "a1");
        repo.Add("site/b.html", "b1");
        repo.Add("site/c.html", "c1");
        repo.Add("site/sub/d.html", "d1");
        Git(top, "add -A && git commit -qm first", kFirst);
        repo.Add("site/b.html", "b2");
        Git(top, "commit -qam second", kSecond);
        repo.Add("site/sub/d.html", "d2");
        repo.Add("outside.txt", "x");
        Git(top, "add -A && git commit -qm third", kThird);
        // A change not committed and a page never added.
        SetLastWriteTime(repo.Add("site/c.html", "c2"), kDirtyTime);
        SetLastWriteTime(repo.Add("site/e.html", "e1"), kUntrackedTime);
    }

    testsupport::TestTree repo;
    const std::vector<std::string> pages{"a.html", "b.html", "c.html", "sub/d.html", "e.html"};
};

TEST_F(GitSite, EachPageTakesItsNewestCommitOrItsFileTime)
{
    const GitDates git = ReadEveryWay(repo / "site/", pages);
    const std::vector<std::optional<std::int64_t>> expected{kFirst, kSecond, std::nullopt, kThird, std::nullopt};
    EXPECT_EQ(git.dates, expected);
    EXPECT_EQ(git.cutOff, 0u);

    // A new file time alone, as after a copy, changes nothing.
    SetLastWriteTime(repo / "site/b.html", kDirtyTime);
    EXPECT_EQ(ReadEveryWay(repo / "site/", {"b.html"}).dates[0], kSecond);

    // Staged but not committed counts as changed too.
    repo.Add("site/a.html", "a2");
    Git(repo.Root(), "add site/a.html");
    EXPECT_EQ(ReadEveryWay(repo / "site/", {"a.html"}).dates[0], std::nullopt);
}

TEST_F(GitSite, RowsCarryTheDatesAndTheUncommittedOnesTheirFileTimes)
{
    const RunValues values = MakeRunValues(repo / "site/", "example.com", 0);
    const std::vector<Row> rows{{"a.html", ""}, {"c.html", ""}, {"d.html", "sub"}, {"e.html", ""}};
    const DatedRows dated = DateRows(DateSource::Git, values, {}, rows);
    ASSERT_EQ(dated.rows.size(), rows.size());
    GitHistoryReader early(repo / "site/");
    const DatedRows datedEarly = DateRows(DateSource::Git, values, {}, rows, {}, &early);
    ASSERT_EQ(datedEarly.rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(datedEarly.rows[i].lastWriteTime, dated.rows[i].lastWriteTime) << i;
    EXPECT_EQ(dated.rows[0].lastWriteTime, kFirst);
    EXPECT_EQ(dated.rows[1].lastWriteTime, kDirtyTime);
    EXPECT_EQ(dated.rows[2].lastWriteTime, kThird);
    EXPECT_EQ(dated.rows[3].lastWriteTime, kUntrackedTime);
    EXPECT_TRUE(dated.warnings.empty());
    EXPECT_TRUE(dated.ledgerPath.empty());
}

TEST_F(GitSite, AShallowCloneGivesCutOffPagesTheOldestCommitAndWarnsOnce)
{
    testsupport::TestTree clones;
    Git(clones.Root(), "clone -q --depth 1 " + Quoted("file://" + repo.Root()) + " shallow");
    const std::string site = clones / "shallow/site/";
    const GitDates git = ReadEveryWay(site, {"a.html", "b.html", "sub/d.html"});
    const std::vector<std::optional<std::int64_t>> expected{kThird, kThird, kThird};
    EXPECT_EQ(git.dates, expected);
    EXPECT_EQ(git.cutOff, 3u);

    const DatedRows dated = DateRows(DateSource::Git, MakeRunValues(site, "example.com", 0), {},
                                     std::vector<Row>{{"a.html", ""}, {"b.html", ""}});
    ASSERT_EQ(dated.warnings.size(), 1u);
    EXPECT_NE(dated.warnings[0].find("shallow"), std::string::npos);
}

TEST(GitDates, OutsideAWorkTreeIsAnError)
{
    testsupport::TestTree plain(std::vector<testsupport::TreeFile>{{"a.html", "a"}});
    EXPECT_THROW(ReadGitDates(plain.Root(), {"a.html"}), GitDatesError);
    // A reader started early keeps the error for the dates.
    GitHistoryReader early(plain.Root());
    early.AwaitNotes();
    EXPECT_THROW(early.Dates({"a.html"}), GitDatesError);
    try {
        DateRows(DateSource::Git, MakeRunValues(plain.Root(), "example.com", 0), {},
                 std::vector<Row>{{"a.html", ""}});
        FAIL() << "no error";
    } catch (const GitDatesError& e) {
        EXPECT_NE(std::string(e.what()).find("no git work tree"), std::string::npos) << e.what();
    }
}

TEST(GitDates, AMergeDatesAPageByTheSideThatChangedIt)
{
    // Each side changes a page at the top and one in a subfolder that both sides change, so
    // the merge's subfolder differs from both parents while each page in it matches one.
    testsupport::TestTree repo;
    const std::string top = repo.Root();
    Git(top, "init -q -b main");
    for (const char* page : {"a.html", "b.html", "sub/c.html", "sub/d.html", "sub/e.html"})
        repo.Add(page, "1");
    Git(top, "add -A && git commit -qm base", kFirst);
    Git(top, "checkout -qb side");
    repo.Add("a.html", "2");
    repo.Add("sub/c.html", "2");
    Git(top, "commit -qam side", kSecond);
    Git(top, "checkout -q main");
    repo.Add("b.html", "2");
    repo.Add("sub/d.html", "2");
    Git(top, "commit -qam main", kThird);
    Git(top, "merge -q --no-edit side", kThird + 100);
    const GitDates git = ReadEveryWay(top, {"a.html", "b.html", "sub/c.html", "sub/d.html", "sub/e.html"});
    const std::vector<std::optional<std::int64_t>> expected{kSecond, kThird, kSecond, kThird, kFirst};
    EXPECT_EQ(git.dates, expected);
}

// A rename and a new mode are changes of the page; a page gone from HEAD and made again but not
// added is untracked, whatever older commits held at its path.
TEST(GitDates, RenamesModesAndPagesGoneFromHead)
{
    testsupport::TestTree repo;
    const std::string top = repo.Root();
    Git(top, "init -q -b main");
    repo.Add("old.html", "o");
    repo.Add("run.html", "r");
    repo.Add("gone.html", "g");
    repo.Add("same.html", "s");
    repo.Add("deep/a/b/c.html", "c1");
    repo.Add("deep/a/other.html", "x");
    repo.Add("style.css", "s1");
    Git(top, "add -A && git commit -qm first", kFirst);
    Git(top, "mv old.html moved.html && chmod +x run.html && git add -A && git commit -qm second", kSecond);
    repo.Add("deep/a/b/c.html", "c2");
    repo.Add("style.css", "s2");
    Git(top, "rm -q gone.html && git add -A && git commit -qm third", kThird);
    SetLastWriteTime(repo.Add("gone.html", "g"), kUntrackedTime);

    struct Case {
        std::string page;
        std::optional<std::int64_t> date;
    };
    const Case cases[] = {
        {"moved.html", kSecond},      {"run.html", kSecond},  {"same.html", kFirst},
        {"deep/a/b/c.html", kThird},  {"deep/a/other.html", kFirst},
        {"gone.html", std::nullopt},  {"deep/a/none.html", std::nullopt},
        {"same.html", kFirst},  // asked twice, dated twice
    };
    std::vector<std::string> pages;
    for (const Case& c : cases)
        pages.push_back(c.page);
    const GitDates git = ReadEveryWay(top, pages);
    ASSERT_EQ(git.dates.size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(git.dates[i], cases[i].date) << pages[i];
    EXPECT_EQ(git.cutOff, 0u);
}

// Rows whose URLs the URL options make one: only the first of them gives the entry, so only it
// takes the commit's date; the others keep the time they came with.
TEST(GitDates, OnlyTheFirstRowOfAUrlIsDated)
{
    testsupport::TestTree repo;
    const std::string top = repo.Root();
    Git(top, "init -q -b main");
    repo.Add("sub/Index.html", "i");  // both index pages: the folder holds no "index.html"
    repo.Add("sub/index.htm", "j");
    repo.Add("a.html", "a");
    repo.Add("a.htm", "b");
    Git(top, "add -A && git commit -qm first", kFirst);
    constexpr std::int64_t kCame = 7;
    const std::vector<Row> rows{
        {"Index.html", "sub", kCame}, {"index.htm", "sub", kCame}, {"a.html", "", kCame}, {"a.htm", "", kCame}};

    struct Case {
        bool cleanUrls;
        bool dropExtension;
        std::vector<std::int64_t> dates;
    };
    const Case cases[] = {
        {false, false, {kFirst, kFirst, kFirst, kFirst}},
        {true, false, {kFirst, kCame, kFirst, kFirst}},   // sub/ twice
        {false, true, {kFirst, kFirst, kFirst, kCame}},   // a twice (sub/Index and sub/index differ)
        {true, true, {kFirst, kCame, kFirst, kCame}},
    };
    const RunValues values = MakeRunValues(top, "example.com", 0);
    for (const Case& c : cases) {
        MapOptions options;
        options.cleanUrls = c.cleanUrls;
        options.dropExtension = c.dropExtension;
        const DatedRows dated = DateRows(DateSource::Git, values, options, rows);
        ASSERT_EQ(dated.rows.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(dated.rows[i].lastWriteTime, c.dates[i])
                << RowPath(rows[i]) << " clean " << c.cleanUrls << " drop " << c.dropExtension;
    }
}

// The message of the GitDatesError that reading the dates throws, read at once and read with
// the history noted first; empty when there is none.
std::string DatesError(const std::string& folder, const std::vector<std::string>& pages)
{
    std::string messages[2];
    try {
        ReadGitDates(folder, pages);
    } catch (const GitDatesError& e) {
        messages[0] = e.what();
    }
    try {
        GitHistoryReader early(folder);
        early.AwaitNotes();
        early.Dates(pages);
    } catch (const GitDatesError& e) {
        messages[1] = e.what();
    }
    EXPECT_EQ(messages[0], messages[1]);
    return messages[0];
}

struct HeadCase {
    std::string name;
    std::string head;     // what .git/HEAD holds
    std::string message;  // a part of the error
};

void PrintTo(const HeadCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedHead : public ::testing::TestWithParam<HeadCase> {};

// A HEAD that names no commit of a repository with commits, or that cannot be read, is damage:
// the dates would read as if nothing was ever committed.
TEST_P(DamagedHead, IsAnError)
{
    testsupport::TestTree repo;
    Git(repo.Root(), "init -q -b main");
    repo.Add("a.html", "a");
    Git(repo.Root(), "add -A && git commit -qm first", kFirst);
    testing::WriteFile(repo / ".git/HEAD", GetParam().head);
    const std::string message = DatesError(repo.Root(), {"a.html"});
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Heads, DamagedHead,
    ::testing::Values(HeadCase{"ABranchNeverMade", "ref: refs/heads/none\n", "HEAD names refs/heads/none"},
                      HeadCase{"Garbage", "garbage\n", "Cannot read the git HEAD"},
                      HeadCase{"Empty", "", "Cannot read the git HEAD"},
                      HeadCase{"ABranchNamingItself", "ref: HEAD\n", "Cannot read the git HEAD"},
                      HeadCase{"AnObjectMissing", std::string(40, '1') + "\n", "Cannot read a git object"}),
    [](const auto& info) { return info.param.name; });

// A repository yet without any commit dates no page, whatever its first branch is called.
TEST(GitDates, ARepositoryWithoutCommitsLeavesEveryPageUntracked)
{
    testsupport::TestTree repo;
    Git(repo.Root(), "init -q -b trunk");
    repo.Add("a.html", "a");
    Git(repo.Root(), "add -A");
    EXPECT_EQ(ReadEveryWay(repo.Root(), {"a.html"}).dates, (std::vector<std::optional<std::int64_t>>{std::nullopt}));
}

// Trees nested past git's limit, made with git's plumbing on top of a commit of one page: at the
// limit the dates are read, past it they are an error naming the tree; once HEAD holds them no
// more, the old commits' trees are read only where pages lie.
TEST(GitDates, TreesDeeperThanGitAllowsAreAnErrorNamingTheTree)
{
    testsupport::TestTree repo;
    const std::string top = repo.Root();
    Git(top, "init -q -b main");
    repo.Add("index.html", "i");
    Git(top, "add -A && git commit -qm first", kFirst);
    const std::string base = Git(top, "rev-parse HEAD^{tree}").substr(0, 40);
    // nested[k] holds k more trees below it.
    const std::vector<std::string> nested = NestedTrees(top, git::kMaxTreeDepth + 1);
    const std::vector<std::optional<std::int64_t>> datedFirst{kFirst};

    // d/ and its trees reach the limit: the tree holding x.html lies 4096 folders deep.
    CommitWithFolder(top, base, nested[git::kMaxTreeDepth - 1], kSecond);
    EXPECT_EQ(ReadEveryWay(top, {"index.html"}).dates, datedFirst);

    CommitWithFolder(top, base, nested[git::kMaxTreeDepth], kThird);
    const std::string message = DatesError(top, {"index.html"});
    EXPECT_NE(message.find("The git tree " + nested[0] + " at d/d/d/"), std::string::npos) << message;
    EXPECT_NE(message.find("more than 4096 folders deep"), std::string::npos) << message;
    EXPECT_LT(message.size(), 300u);

    CommitWithFolder(top, base, "", kThird + 100);
    EXPECT_EQ(ReadEveryWay(top, {"index.html"}).dates, datedFirst);
}

// Commit times no time stamp can show, in the map's zone, are no dates: those pages take their
// file times and one warning counts them, naming the first. A time far ahead but within the
// years stays for the map's writer, which puts the run's start in its place.
TEST(GitDates, CommitTimesOutsideTheYears0000To9999GiveWayToFileTimes)
{
    testsupport::TestTree repo;
    const std::string top = repo.Root();
    Git(top, "init -q -b main");
    for (const char* page : {"a.html", "b.html", "c.html", "d.html", "e.html"})
        repo.Add(page, "1");
    Git(top, "add -A && git commit -qm first", kFirst);
    const std::int64_t year9000 = UtcSeconds(9000, 1, 1, 0, 0, 0);
    const std::int64_t lastHalfHourOf9999 = UtcSeconds(9999, 12, 31, 23, 30, 0);
    const struct {
        const char* page;
        std::string time;
    } commits[] = {{"b.html", std::to_string(year9000)},
                   {"c.html", "-99999999999999"},
                   {"d.html", std::to_string(lastHalfHourOf9999)},
                   {"a.html", "99999999999999"}};
    for (const auto& commit : commits) {
        repo.Add(commit.page, "2");
        CommitAtTime(top, commit.time);
    }
    for (const char* page : {"a.html", "b.html", "c.html", "d.html", "e.html"})
        SetLastWriteTime(repo / page, kUntrackedTime);

    struct Case {
        int zone;
        std::vector<std::int64_t> dates;  // b, c, a, d, e
        std::string warning;
    };
    const Case cases[] = {
        {0, {year9000, kUntrackedTime, kUntrackedTime, lastHalfHourOf9999, kFirst}, "2 page(s)"},
        // Past the year 9999 on the zone's clock.
        {1, {year9000, kUntrackedTime, kUntrackedTime, kUntrackedTime, kFirst}, "3 page(s)"},
    };
    const std::vector<Row> rows{{"b.html", ""}, {"c.html", ""}, {"a.html", ""}, {"d.html", ""}, {"e.html", ""}};
    for (const Case& c : cases) {
        const DatedRows dated = DateRows(DateSource::Git, MakeRunValues(top, "example.com", c.zone), {}, rows);
        ASSERT_EQ(dated.rows.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(dated.rows[i].lastWriteTime, c.dates[i]) << rows[i].caption << " zone " << c.zone;
            EXPECT_EQ(dated.rows[i].datedByHistory, c.dates[i] != kUntrackedTime) << rows[i].caption;
        }
        ASSERT_EQ(dated.warnings.size(), 1u) << "zone " << c.zone;
        EXPECT_EQ(dated.warnings[0], c.warning + " carry a commit time outside the years 0000 to 9999, the first "
                                                 "http://example.com/c.html: dated by their file times");
    }
}

}  // namespace
}  // namespace sitemap
