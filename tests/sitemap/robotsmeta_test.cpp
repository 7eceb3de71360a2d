/*
 * Runs HeadSaysNoindex on pages held in memory, with no files involved. The answer is true when a
 * meta tag in the head is addressed to robots, Googlebot or bingbot and its content lists noindex
 * or none. The table pairs accepted spellings with near misses that must stay false.
 */
#include "sitemap/robotsmeta.h"


#include <gtest/gtest.h>

namespace sitemap {
namespace {

// name also becomes the test's name through the generator below, so it must be unique and free of
// blanks and punctuation.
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

// Content is compared word by word, so "noindexing" and "nonessential" do not count, while "index,
// noindex" does. The head ends at its closing tag or at the body's opening tag, and tags after
// that are ignored. A tag cut off by the end of the page still counts. Raw literals spare escaping
// the quotes; SpreadOverLines needs an ordinary one, because a raw literal would keep \r\n as
// backslashes and letters.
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
        HeadCase{"GooglebotName", R"(<meta name="Googlebot" content="noarchive, noindex">)", true},
        HeadCase{"BingbotName", "<meta name=bingbot content=noindex>", true},
        HeadCase{"NoneMeansNoindex", R"(<meta name="robots" content="NONE">)", true},
        HeadCase{"NoneInsideAnotherWord", R"(<meta name="robots" content="nonessential">)", false},
        HeadCase{"OtherCrawlerName", R"(<meta name="slurp" content="noindex">)", false},
        HeadCase{"EmptyPage", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sitemap
