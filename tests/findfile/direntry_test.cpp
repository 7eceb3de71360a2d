#include "findfile/direntry.h"

#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace findfile {
namespace {

using testsupport::TestTree;

struct MaskCase {
    const char* label;
    const char* name;
    const char* mask;
    bool matches;
};

const std::string kLongName(200, 'a');

class EnumMask : public testing::TestWithParam<MaskCase> {};

TEST_P(EnumMask, Matches)
{
    EXPECT_EQ(EnumMaskMatches(GetParam().name, GetParam().mask), GetParam().matches)
        << GetParam().name << " against " << GetParam().mask;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, EnumMask,
    testing::Values(MaskCase{"FinalQuestionMarkTakesOne", "a.html", "*.htm?", true},
                    MaskCase{"FinalQuestionMarkTakesNone", "a.htm", "*.htm?", true},
                    MaskCase{"FinalQuestionMarkTakesOneOnly", "a.htmls", "*.htm?", false},
                    MaskCase{"CaseOfAsciiIgnored", "INDEX.HTM", "*.htm?", true},
                    MaskCase{"NonAsciiBytesCompareExactly", "\xC3\x84.htm", "\xC3\xA4.htm", false},
                    MaskCase{"StarTakesEmptyRun", ".php", "*.php", true},
                    MaskCase{"StarBacktracks", "a.b.php", "*.php", true},
                    MaskCase{"ExtensionMustEnd", "a.php3", "*.php", false},
                    MaskCase{"InnerQuestionMarkTakesOne", "abc", "a?c", true},
                    MaskCase{"InnerQuestionMarkNeedsOne", "ac", "a?c", false},
                    MaskCase{"QuestionMarkBeforeDotMayTakeNone", "a.txt", "a??.txt", true},
                    MaskCase{"QuestionMarksBeforeDotTakeAtMostTheirCount", "abcd.txt", "a??.txt", false},
                    MaskCase{"StarDotStarTakesNameWithoutDot", "README", "*.*", true},
                    MaskCase{"DotStarTakesNameWithoutDot", "index", "index.*", true},
                    MaskCase{"DotStarStillWantsTheName", "other", "index.*", false},
                    MaskCase{"SpacesAreOrdinaryBytes", "my page.htm", "my*.htm", true},
                    MaskCase{"ManyStarsStayQuick", kLongName.c_str(), "*a*a*a*a*a*a*a*a*a*b", false},
                    MaskCase{"EmptyMaskTakesNothing", "a", "", false}),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.label); });

TEST(ListingOrder, FoldsLowerCaseThenBreaksTiesByBytes)
{
    std::vector<std::string> names = {"b", "_x", "B", "a", "Ab", "aB", "\xC3\xA4", "Z", "[", "a0"};
    std::sort(names.begin(), names.end(), [](const auto& x, const auto& y) { return ListingNameLess(x, y); });
    // "_" (0x5F) and "[" (0x5B) sort after the letters once a-z is folded to A-Z (0x41-0x5A).
    const std::vector<std::string> expected = {"a", "a0", "Ab", "aB", "B", "b", "Z", "[", "_x", "\xC3\xA4"};
    EXPECT_EQ(names, expected);
}

TEST(FileTime, CountsHundredNanosecondsSince1601)
{
    EXPECT_EQ(UnixTimeToFileTime(0, 0), 116444736000000000LL);
    EXPECT_EQ(UnixTimeToFileTime(1, 250), 116444736010000002LL);
    // Back to whole seconds, rounded down also before 1970.
    EXPECT_EQ(FileTimeToUnixSeconds(UnixTimeToFileTime(1600000000, 999'999'900)), 1600000000);
    EXPECT_EQ(FileTimeToUnixSeconds(UnixTimeToFileTime(-2, 500'000'000)), -2);
    EXPECT_EQ(FileTimeToUnixSeconds(UnixTimeToFileTime(0, 0) - 1), -1);
    EXPECT_EQ(FileTimeToUnixSeconds(0), -11644473600LL);
}

class LocalTimeZone : public testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = ::getenv("TZ");
        saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
    }
    void TearDown() override
    {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(LocalTimeZone, PacksLocalTimeOfTheStampWithTwoSecondSteps)
{
    // 2021-07-01 10:00:05 UTC is 12:00:05 in summer time.
    const std::int32_t summer = PackLocalDosTime(1625133605);
    EXPECT_EQ(static_cast<std::uint32_t>(summer) >> 16, (41u << 9) | (7u << 5) | 1u);
    EXPECT_EQ(summer & 0xFFFF, (12 << 11) | (0 << 5) | 2);
    // 2021-01-15 10:00:00 UTC is 11:00:00 in winter time: the stamp's own offset counts.
    EXPECT_EQ(PackLocalDosTime(1610704800) & 0xFFFF, 11 << 11);
    // Before 1980 the packed form has no place; the first packable stamp stands in.
    EXPECT_EQ(PackLocalDosTime(0), (1 << 5 | 1) << 16);
}

class FolderListingTest : public testing::Test {
protected:
    TestTree tree{{{"page.htm", "12345"}, {".hidden"}, {"sub/"}, {"readonly.txt"}}};

    const TFolderListing::Entry& Find(const TFolderListing& l, const std::string& name)
    {
        for (const auto& e : l.Entries())
            if (e.Name == name)
                return e;
        throw std::runtime_error("no entry " + name);
    }
    TSearchRec Describe(const std::string& name)
    {
        TFolderListing l;
        EXPECT_TRUE(l.Open(tree.Root()));
        TSearchRec rec;
        EXPECT_TRUE(l.Describe(Find(l, name), rec)) << name;
        return rec;
    }
};

TEST_F(FolderListingTest, ListsSortedWithoutDotEntries)
{
    ::mkfifo(tree.PathOf("Fifo").c_str(), 0644);
    TFolderListing l;
    ASSERT_TRUE(l.Open(tree.Root()));
    std::vector<std::string> names;
    for (const auto& e : l.Entries())
        names.push_back(e.Name);
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "Fifo", "page.htm", "readonly.txt", "sub"}));
}

TEST_F(FolderListingTest, MissingFolderCannotBeOpened)
{
    TFolderListing l;
    EXPECT_FALSE(l.Open(tree.PathOf("nothing/")));
    EXPECT_FALSE(l.Open(tree.PathOf("page.htm")));
}

TEST_F(FolderListingTest, AttributeWordFollowsTypeModeAndName)
{
    ::chmod(tree.PathOf("readonly.txt").c_str(), 0444);
    ::mkfifo(tree.PathOf("pipe").c_str(), 0644);
    ::symlink("nowhere", tree.PathOf("dangling").c_str());
    ::symlink("sub", tree.PathOf("linkdir").c_str());
    ::symlink("selfloop", tree.PathOf("selfloop").c_str());
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string socketPath = tree.PathOf("sock");
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    socketPath.copy(addr.sun_path, socketPath.size());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    EXPECT_EQ(Describe("page.htm").Attr, std::uint32_t{faArchive});
    EXPECT_EQ(Describe(".hidden").Attr, std::uint32_t{faArchive | faHidden});
    EXPECT_EQ(Describe("readonly.txt").Attr, std::uint32_t{faArchive | faReadOnly});
    EXPECT_EQ(Describe("sub").Attr, std::uint32_t{faDirectory});
    EXPECT_EQ(Describe("linkdir").Attr, std::uint32_t{faDirectory});
    EXPECT_EQ(Describe("pipe").Attr, std::uint32_t{faSysFile});
    EXPECT_EQ(Describe("sock").Attr, std::uint32_t{faSysFile});
    EXPECT_EQ(Describe("dangling").Attr, std::uint32_t{faArchive});
    EXPECT_EQ(Describe("selfloop").Attr, std::uint32_t{faArchive});
    ::close(s);
}

TEST_F(FolderListingTest, SizeAndTimesComeFromTheEntry)
{
    const timespec times[2] = {{1600000000, 500}, {1500000000, 700}};  // access, write
    ASSERT_EQ(::utimensat(AT_FDCWD, tree.PathOf("page.htm").c_str(), times, 0), 0);
    const TSearchRec rec = Describe("page.htm");
    EXPECT_EQ(rec.Name, "page.htm");
    EXPECT_EQ(rec.Size, 5u);
    EXPECT_EQ(rec.LastAccessTime, UnixTimeToFileTime(1600000000, 500));
    EXPECT_EQ(rec.LastWriteTime, UnixTimeToFileTime(1500000000, 700));
    EXPECT_EQ(rec.Time, PackLocalDosTime(1500000000));
    EXPECT_NE(rec.CreationTime, 0);
}

TEST_F(FolderListingTest, SizeKeepsAllSixtyFourBits)
{
    const std::uint64_t big = (std::uint64_t{1} << 32) + 7;  // sparse: takes no disk space
    ASSERT_EQ(::truncate(tree.PathOf("page.htm").c_str(), static_cast<off_t>(big)), 0);
    EXPECT_EQ(Describe("page.htm").Size, big);
}

TEST_F(FolderListingTest, TellsFoldersAndTheirIdentity)
{
    ::symlink(".", tree.PathOf("self").c_str());
    TFolderListing l;
    ASSERT_TRUE(l.Open(tree.Root()));
    FolderId id;
    EXPECT_TRUE(l.IsFolder(Find(l, "sub"), id));
    EXPECT_FALSE(l.IsFolder(Find(l, "page.htm"), id));
    ASSERT_TRUE(l.IsFolder(Find(l, "self"), id));
    EXPECT_EQ(id, l.Identity());
}

}  // namespace
}  // namespace findfile
