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
        HeadCase{"EmptyPage", "", false},
        // The head read as a browser reads it: text is no tag, and a "<body" in text ends no head.
        HeadCase{"InTheTitle", R"(<title>Write <meta name="robots" content="noindex"></title>)", false},
        HeadCase{"InAScriptString", R"(<script>var m = '<meta name="robots" content="noindex">';</script>)", false},
        HeadCase{"InATextarea", R"(<textarea><meta name="robots" content="noindex"></textarea>)", false},
        HeadCase{"AfterBodyInAComment", R"(<!-- <body> --><meta name="robots" content="noindex">)", true},
        HeadCase{"AfterBodyInAScript", R"(<SCRIPT>if (a <body) b();</script ><meta name="robots" content="noindex">)", true},
        HeadCase{"AfterABogusComment", R"(<!DOCTYPE html><?xml <body> ?><meta name="robots" content="noindex">)", true},
        HeadCase{"AfterAnAbruptComment", R"(<!--><meta name="robots" content="noindex">)", true},
        HeadCase{"InAStyleSheetNotClosedByAnotherEndTag",
                 R"(<style></script><meta name="robots" content="noindex"></style>)", false},
        // In an <svg>, "/>" closes a title and a style holds markup; CDATA ends at "]]>".
        HeadCase{"AfterAClosedSvgTitle", R"(<svg><title/></svg><meta name="robots" content="noindex">)", true},
        HeadCase{"AfterSvgCdata", R"(<svg><![CDATA[ a > b <body> ]]></svg><meta name="robots" content="noindex">)", true},
        HeadCase{"AfterAClosedSvg", R"(<svg/><style><body></style><meta name="robots" content="noindex">)", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
    const char* name;
    const char* page;
    std::size_t end;  // npos: the head never ends
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeadEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(HeadEnds, AtTheFirstRealEndTag)
{
    EXPECT_EQ(HeadEnd(GetParam().page), GetParam().end) << GetParam().page;
}

constexpr std::size_t kNever = std::string_view::npos;

INSTANTIATE_TEST_SUITE_P(
    Pages, HeadEnds,
    ::testing::Values(EndCase{"HeadEndTag", "<head></head>", 6}, EndCase{"BodyTagAnyCase", "<p>x<BODY class=a>", 4},
                      EndCase{"BodyAtTheEnd", "<head><body", 6}, EndCase{"OtherNames", "<bodyx><headx></header>", kNever},
                      EndCase{"InAComment", "<!-- </head> -->", kNever},
                      EndCase{"InAScriptThenReal", "<script>'</head>'</script></head>", 26},
                      EndCase{"InAQuotedValue", "<meta content=\"<body>\">", kNever},
                      EndCase{"InATemplate", "<template><template></template></head></template></head>", 49},
                      EndCase{"InATitle", "<title></head></title ><body>", 23},
                      EndCase{"EndTagThatIsNoTitle", "<title></titles></head>", kNever}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sitemap
