/*
 * Checks the state that the criteria classes keep, without touching any file. Attribute flags are
 * written as a set and read back, a phrase is followed through changes of case handling, and
 * copies are tested for independence from their source. The last test pins the byte tables that
 * the phrase search builds on.
 */
#include "findfile/criteria.h"

#include <gtest/gtest.h>

namespace findfile {
namespace {

// 0x27 is 0x20 + 0x04 + 0x02 + 0x01, which reads back as four members, the low four bits of the
// set's byte. The directory bit 0x10 is not among them.
TEST(AttributeCriteria, DefaultsReadAsEveryMemberButDirectory)
{
    TAttributeCriteria a;
    EXPECT_EQ(a.AttrFlags, 0x27u);
    EXPECT_FALSE(a.ExactMatch);
    EXPECT_EQ(a.Attributes().ToByte(), 15);
}

// The unnamed namespace keeps this apart from the struct of the same name in filetests_test.cpp.
struct AttributeCase {
    const char* name;
    TFileAttributes set;
    std::uint32_t flags;
};

class AttributeMapping : public testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeMapping, WritesAndReadsBack)
{
    TAttributeCriteria a;
    a.AttrFlags = 0xFFFFFFFF;  // every other bit must be cleared by the write
    a.SetAttributes(GetParam().set);
    EXPECT_EQ(a.AttrFlags, GetParam().flags);
    EXPECT_EQ(a.Attributes(), GetParam().set);
}

// The values are sums of single bits: read-only 0x01 and system 0x04 give 0x05, and all five
// members give 0x37.
INSTANTIATE_TEST_SUITE_P(
    Sets, AttributeMapping,
    testing::Values(AttributeCase{"DirectoryAlone", {ffDirectory}, 0x10},
                    AttributeCase{"ArchiveAlone", {ffArchive}, 0x20},
                    AttributeCase{"ReadonlyAndSystem", {ffReadonly, ffSystem}, 0x05},
                    AttributeCase{"Empty", {}, 0},
                    AttributeCase{"AllFive", {ffArchive, ffReadonly, ffHidden, ffSystem, ffDirectory}, 0x37}),
    [](const testing::TestParamInfo<AttributeCase>& info) { return std::string(info.param.name); });

TEST(AttributeCriteria, BitsWithoutMemberAreNotRead)
{
    TAttributeCriteria a;
    a.AttrFlags = faVolumeID | 0x80 | faHidden;
    EXPECT_EQ(a.Attributes(), (TFileAttributes{ffHidden}));
}

TEST(ContentCriteria, PhraseWriterKeepsSearchFormInStep)
{
    TContentCriteria c;
    EXPECT_EQ(c.PhraseLength(), 0);
    EXPECT_TRUE(c.IgnoreCase());
    // Compares addresses: the criteria refer to one of the shared tables and do not hold a copy.
    EXPECT_EQ(&c.CaseTable(), &LowerCaseTable);

    c.SetPhrase("Hello World");
    EXPECT_EQ(c.PhraseLength(), 11);
    EXPECT_EQ(c.SearchPhrase(), "hello world");

    c.SetPhrase("HELLO World");  // differs only in case: replaces
    EXPECT_EQ(c.Phrase(), "HELLO World");
    EXPECT_EQ(c.SearchPhrase(), "hello world");

    // The capitals can only come back from the phrase as typed, so that text has to be kept beside
    // the folded form.
    c.SetIgnoreCase(false);
    EXPECT_EQ(c.SearchPhrase(), "HELLO World");
    EXPECT_EQ(&c.CaseTable(), &IdentityTable);

    c.SetIgnoreCase(true);
    EXPECT_EQ(c.SearchPhrase(), "hello world");
    EXPECT_EQ(&c.CaseTable(), &LowerCaseTable);
}

TEST(ContentCriteria, NonAsciiBytesAreNotFolded)
{
    TContentCriteria c;
    c.SetPhrase("\xC3\x84pfel");  // "Äpfel" in UTF-8
    // Folding this letter would turn the second byte into \xA4. Only ASCII letters are changed.
    EXPECT_EQ(c.SearchPhrase(), "\xC3\x84pfel");
}

TEST(ContentCriteria, CopyTakesTheSourceCaseForm)
{
    TContentCriteria source;
    source.SetPhrase("ABC");
    source.SetIgnoreCase(false);
    source.WholeWord = true;

    // Starts out folding, so a copy that kept its own flag or table would give "abc" here.
    TContentCriteria target;  // ignores case
    target = source;
    EXPECT_EQ(target.Phrase(), "ABC");
    EXPECT_EQ(target.SearchPhrase(), "ABC");
    EXPECT_FALSE(target.IgnoreCase());
    EXPECT_TRUE(target.WholeWord);
    EXPECT_EQ(&target.CaseTable(), &IdentityTable);
}

TEST(SearchCriteria, CopyOwnsItsLists)
{
    TSearchCriteria source;
    source.Files.Included = {"/site/<*.htm"};
    source.Files.Excluded = {"img/*.gif"};
    source.Files.MaxLevel = 3;
    source.Size.Max = 100;

    TSearchCriteria target;
    target = source;
    // The source is changed after the copy; lists shared between the two would show it in target.
    source.Files.Included.push_back("/other/*.php");
    source.Files.Excluded.clear();

    EXPECT_EQ(target.Files.Included, TStringList{"/site/<*.htm"});
    EXPECT_EQ(target.Files.Excluded, TStringList{"img/*.gif"});
    EXPECT_EQ(target.Files.MaxLevel, 3);
    EXPECT_EQ(target.Size.Max, 100u);
}

TEST(CharTables, DelimitersAndFolding)
{
    // The int{} casts give the braced list a single element type, which the loop needs to deduce
    // it.
    for (int b : {0, int{' '}, int{'_'}, int{'.'}, int{'-'}, 0x7F})
        EXPECT_TRUE(Delimiters.contains(static_cast<std::uint8_t>(b))) << b;
    for (int b : {int{'a'}, int{'Z'}, int{'0'}, int{'9'}, 0x80, 0xC3, 0xFF})
        EXPECT_FALSE(Delimiters.contains(static_cast<std::uint8_t>(b))) << b;
    EXPECT_EQ(LowerCaseTable['A'], 'a');
    EXPECT_EQ(LowerCaseTable['Z'], 'z');
    // '@' comes right before 'A', so this catches a range that starts one too early.
    EXPECT_EQ(LowerCaseTable['@'], '@');
    EXPECT_EQ(LowerCaseTable[0xC4], 0xC4);
    EXPECT_EQ(IdentityTable[0x41], 0x41);
}

}  // namespace
}  // namespace findfile
