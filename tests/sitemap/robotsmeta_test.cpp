#include "sitemap/robotsmeta.h"

#include "sitemap/fileerror.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

using testsupport::TestTree;
using testing::WriteFile;

struct HeadCase {
    const char* name;
    const char* page;
    bool noindex;
};

void PrintTo(const HeadCase& c, std::ostream* os)
{
    *os << c.name;
}

class RobotsMeta : public ::testing::TestWithParam<HeadCase> {};

TEST_P(RobotsMeta, Read)
{
    EXPECT_EQ(HeadSaysNoindex(GetParam().page), GetParam().noindex) << GetParam().page;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RobotsMeta,
    ::testing::Values(
        HeadCase{"NameFirst", R"(<head><meta name="robots" content="noindex"></head>)", true},
        HeadCase{"ContentFirst", R"(<head><meta content="noindex" name="robots"></head>)", true},
        HeadCase{"AnyLetterCase", R"(<HEAD><META NAME="ROBOTS" CONTENT="NoIndex, NoFollow"></HEAD>)", true},
        HeadCase{"SingleQuotesSelfClosed", "<meta name='robots' content='nofollow,noindex' />", true},
        HeadCase{"Unquoted", "<meta name=robots content=noindex>", true},
        HeadCase{"SpreadOverLines", "<meta\r\n  name = \"robots\"\r\n  content = \"noindex\"\r\n>", true},
        HeadCase{"AmongOtherTags",
                 R"(<title>T</title><meta charset="utf-8"><meta name="robots" content="index, noindex">)", true},
        HeadCase{"IndexAllowed", R"(<meta name="robots" content="index, follow">)", false},
        HeadCase{"OnlyNofollow", R"(<meta name="robots" content="nofollow">)", false},
        HeadCase{"WordInsideAnother", R"(<meta name="robots" content="noindexing">)", false},
        HeadCase{"OtherMetaName", R"(<meta name="description" content="noindex">)", false},
        HeadCase{"NoNameAttribute", R"(<meta content="noindex">)", false},
        HeadCase{"CommentedOut", R"(<!-- <meta name="robots" content="noindex"> -->)", false},
        HeadCase{"InTheBody", R"(<head></head><body><meta name="robots" content="noindex">)", false},
        HeadCase{"AfterBodyWithoutHead", R"(<body><meta name="robots" content="noindex">)", false},
        HeadCase{"MetadataTagIsNoMeta", R"(<metadata name="robots" content="noindex">)", false},
        HeadCase{"UnclosedTagAtTheEnd", R"(<meta name="robots" content="noindex)", true},
        HeadCase{"EmptyPage", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RobotsMetaFile, ReadUpToTheEndOfTheHead)
{
    TestTree site;
    // The tag far beyond the first block read, and a second page whose tag follows its head.
    const std::string filler = "<meta name=\"x\" content=\"" + std::string(40 * 1024, 'y') + "\">";
    WriteFile(site / "late.html", "<head>" + filler + "<meta name=\"robots\" content=\"noindex\"></head>");
    WriteFile(site / "body.html", "<head>" + filler + "</head><body><meta name=\"robots\" content=\"noindex\">");
    EXPECT_TRUE(PageSaysNoindex(site / "late.html"));
    EXPECT_FALSE(PageSaysNoindex(site / "body.html"));
}

TEST(RobotsMetaFile, MissingOrNoFileIsNoMark)
{
    TestTree site;
    std::filesystem::create_directory(site / "folder.html");
    EXPECT_FALSE(PageSaysNoindex(site / "absent.html"));
    EXPECT_FALSE(PageSaysNoindex(site / "folder.html"));
}

TEST(RobotsMetaFile, UnreadablePageRaisesNamingIt)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TestTree site;
    WriteFile(site / "locked.html", "<meta name=\"robots\" content=\"noindex\">");
    std::filesystem::permissions(site / "locked.html", std::filesystem::perms::none);
    try {
        PageSaysNoindex(site / "locked.html");
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), site / "locked.html");
    }
}

}  // namespace
}  // namespace sitemap
