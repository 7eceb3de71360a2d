/*
 * Checks the phrase search in files, above all where a match or its neighbouring byte falls on the
 * edge of a scan block. Fixed cases go through TContentCriteria, which prepares the phrase and
 * picks the byte table. The other tests call SearchInFile directly and must pass a phrase already
 * in the form that fits the table. A seeded generator then makes random files, and each answer is
 * compared with NaiveSearch, which holds the whole content in memory and so has no block edges.
 */
#include "findfile/contentscan.h"
#include "findfile/criteria.h"
#include "tests/findfile/filetests_support.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <random>

#include <unistd.h>

namespace findfile {
namespace {

using testsupport::TestTree;

// File sizes below are derived from this, so the boundary cases still hit the boundary if the
// block size changes.
constexpr std::size_t kBlock = kScanBlockSize;

std::string Fill(std::size_t n, char c) { return std::string(n, c); }

struct ScanCase {
    const char* name;
    std::string content;
    std::string phrase;  // as the user types it
    bool ignoreCase;
    bool wholeWord;
    bool expected;
};

// Keeps failure messages short: some cases hold more than a block of content.
void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class ContentScan : public testing::TestWithParam<ScanCase> {};

TEST_P(ContentScan, Decides)
{
    const auto& c = GetParam();
    TestTree folder;
    const auto file = folder.Add("page.htm", c.content);
    TContentCriteria criteria;
    criteria.SetPhrase(c.phrase);
    criteria.SetIgnoreCase(c.ignoreCase);
    criteria.WholeWord = c.wholeWord;
    EXPECT_EQ(criteria.Matches(file), c.expected);
}

// The numbered words ("word0 word1 ...") make each stretch of the phrase different, so a
// comparison that slips by some bytes cannot succeed by accident. It is cut to exactly one block.
const std::string kLongPhrase = [] {
    std::string s;
    for (std::size_t i = 0; s.size() < kBlock; ++i)
        s += "word" + std::to_string(i) + ' ';
    return s.substr(0, kBlock);
}();

// In StraddlesBlockBoundary "ab" ends one block and "cd" starts the next. In the EndsAtBoundary
// cases "abc" fills the last three bytes of a block, so the byte that decides on a whole word is
// the first of the next block, or the end of the file. OverlappingRepeats fails at the fourth byte
// of "abab" and must resume at the third, inside the failed candidate. One literal is split after
// \xA4 because the "f" of "foo" would be read as another hex digit, and the NUL case gives its
// length because the text would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentScan,
    testing::Values(
        ScanCase{"WholeFileIsPhrase", "foo", "foo", true, true, true},
        ScanCase{"AtStartBeforeDelimiter", "foo bar", "foo", true, true, true},
        ScanCase{"AtStartBeforeLetter", "foox bar", "foo", true, true, false},
        ScanCase{"AfterDigit", "1foo", "foo", true, true, false},
        ScanCase{"AfterDigitPartOfWordSearch", "1foo", "foo", true, false, true},
        ScanCase{"UnderscoresAreDelimiters", "_foo_", "foo", true, true, true},
        ScanCase{"WholeWordLaterInFile", "xfoo and foo.", "foo", true, true, true},
        ScanCase{"OnlyInsideWords", "xfoo foox xfoox", "foo", true, true, false},
        ScanCase{"IgnoreCaseAnyMix", "a fOo b", "FoO", true, false, true},
        ScanCase{"CaseCountsWhenAsked", "a fOo b", "FoO", false, false, false},
        ScanCase{"CaseExact", "a FoO b", "FoO", false, false, true},
        ScanCase{"HighBytesAreLetters", "x\xC3\xA4"
                                        "foo",
                 "foo", true, true, false},
        ScanCase{"HighBytesAreNotFolded", "\xC3\xA4", "\xC3\x84", true, false, false},
        ScanCase{"NulIsDelimiter", std::string("foo\0bar", 7), "bar", true, true, true},
        ScanCase{"EdgesLookOutsideThePhrase", "a foo", " foo", true, true, false},
        ScanCase{"OverlappingCandidates", "aaab", "aab", true, false, true},
        ScanCase{"OverlappingRepeats", "ababac", "abac", false, false, true},
        ScanCase{"ShorterThanPhrase", "fo", "foo", true, false, false},
        ScanCase{"EmptyFile", "", "foo", true, false, false},
        ScanCase{"StraddlesBlockBoundary", Fill(kBlock - 2, 'x') + "abcd", "abcd", true, false, true},
        ScanCase{"WholeWordEndsAtBoundaryDelimiterNext", Fill(kBlock - 3, ' ') + "abc rest", "abc", true, true,
                 true},
        ScanCase{"WholeWordEndsAtBoundaryLetterNext", Fill(kBlock - 3, ' ') + "abcd", "abc", true, true, false},
        ScanCase{"WholeWordEndsAtBoundaryAndFile", Fill(kBlock - 3, ' ') + "abc", "abc", true, true, true},
        ScanCase{"WholeWordStartsAtBoundary", Fill(kBlock, ' ') + "abc", "abc", true, true, true},
        ScanCase{"LetterBeforeBoundaryStart", Fill(kBlock, 'x') + "abc ", "abc", true, true, false},
        ScanCase{"PhraseOfABlock", kLongPhrase, kLongPhrase, true, true, true},
        ScanCase{"PhraseOfABlockAcrossBoundaries", "lead " + kLongPhrase + " tail", kLongPhrase, false, true,
                 true},
        ScanCase{"PhraseOfABlockMissing", "lead " + kLongPhrase.substr(0, kBlock - 1) + "! tail", kLongPhrase,
                 false, false, false},
        ScanCase{"PhraseLongerThanABlock", Fill(kBlock - 10, '.') + kLongPhrase + "TAIL.", kLongPhrase + "tail",
                 true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SearchInFile, RefusesEmptyPhraseAndMissingFile)
{
    // The file exists, so only the empty phrase can be the reason for the exception.
    EXPECT_THROW(SearchInFile("/dev/null", "", LowerCaseTable, false), std::invalid_argument);
    EXPECT_THROW(SearchInFile("/nonexistent/brindle", "x", LowerCaseTable, false), std::system_error);
    TestTree folder;
    // A folder is reported as an error, not as a file without the phrase.
    EXPECT_THROW(SearchInFile(folder.PathOf(""), "x", LowerCaseTable, false), std::system_error);
}

// Sparse files: the phrase sits in the first block, the rest is a hole that costs no disk.
TEST(SearchInFile, HugeFilesAreNotJudgedByTruncatedSize)
{
    TestTree folder;
    // Held in 32 bits, the first size would be negative if signed, and the second would be 2,
    // shorter than the phrase. Either would hide the match.
    for (const std::uint64_t size : {(std::uint64_t{1} << 31) + 10, (std::uint64_t{1} << 32) + 2}) {
        const auto file = folder.Add("huge.bin", "sitemap here");
        ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(size)), 0);
        EXPECT_TRUE(SearchInFile(file, "sitemap", LowerCaseTable, true)) << size;
    }
}

// ---- randomised comparison with a search over the whole file at once

bool NaiveSearch(const std::string& content, const std::string& phrase, const ByteTable& table, bool wholeWord)
{
    // Bytes are read as unsigned because they index the table; where char is signed, \xC3 would
    // give a negative index.
    const auto* data = reinterpret_cast<const std::uint8_t*>(content.data());
    const auto* wanted = reinterpret_cast<const std::uint8_t*>(phrase.data());
    const std::size_t size = content.size();
    const std::size_t length = phrase.size();
    // Written as a sum because size - length would wrap round when the phrase is longer than the
    // file.
    for (std::size_t k = 0; k + length <= size; ++k) {
        std::size_t i = 0;
        // Only the file's byte goes through the table. The phrase has to be folded by the caller,
        // or a capital in it would never match under LowerCaseTable.
        while (i < length && table[data[k + i]] == wanted[i])
            ++i;
        if (i < length)
            continue;
        if (!wholeWord)
            return true;
        const std::size_t end = k + length;
        // Start and end of the file count as delimiters. A candidate with a bad edge does not end
        // the search: in "xfoo foo" the one at 1 fails and the one at 5 passes.
        if ((k == 0 || Delimiters.contains(data[k - 1])) && (end == size || Delimiters.contains(data[end])))
            return true;
    }
    return false;
}

// Few distinct bytes, so partial matches, both cases and word edges come often.
constexpr char kAlphabet[] = {'a', 'A', 'b', 'B', ' ', '_', '1', '\xC3'};

struct RandomCase {
    std::string content;
    std::string phrase;
};

// All draws come from one engine, so adding, dropping or reordering a draw changes every case
// after it.
class CaseGenerator {
public:
    explicit CaseGenerator(std::uint32_t seed) : rng_(seed) {}

    RandomCase Next()
    {
        RandomCase c;
        c.phrase = Text(PhraseLength());
        c.content = Text(FileSize());
        // Three cases in four try to place the phrase; the rest leave a match to chance. The size
        // test keeps the subtraction in Place from wrapping.
        if (Pick(4) != 0 && c.content.size() >= c.phrase.size())
            Place(c);
        return c;
    }

private:
    // Gives 0 to n - 1. n must be at least 1, since n - 1 wraps at zero.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

    // Ten letters from each draw: cheap enough for megabytes in a debug build.
    std::string Text(std::size_t n)
    {
        // Three bits pick one of exactly eight letters, so a change to the alphabet's size must
        // change the mask and shift too. Ten letters use 30 of the 32 bits of a draw.
        static_assert(sizeof kAlphabet == 8);
        std::string s(n, ' ');
        for (std::size_t i = 0; i < n; i += 10)
            for (std::uint32_t bits = rng_(), j = i; j < std::min(n, i + 10); ++j, bits >>= 3)
                s[j] = kAlphabet[bits & 7];
        return s;
    }

    // Short phrases also turn up by chance, so overlapping candidates get tried; the longer
    // ones hardly ever do, so where they were placed decides the answer.
    std::size_t PhraseLength()
    {
        // Of twenty draws, one gives a length from kBlock - 2 to kBlock + 2, five give 1 to 3 and
        // fourteen give 6 to 12.
        switch (Pick(20)) {
        case 0:
            return kBlock - 2 + Pick(5);  // about a block or more
        case 1: case 2: case 3: case 4: case 5:
            return 1 + Pick(3);
        default:
            return 6 + Pick(7);
        }
    }

    std::size_t FileSize()
    {
        // A quarter of the files have under 200 bytes, a quarter lie within eight bytes of one
        // block, and half run from one block to just under three.
        switch (Pick(4)) {
        case 0:
            return Pick(200);
        case 1:
            return kBlock - 8 + Pick(16);
        default:
            return kBlock + Pick(2 * kBlock);
        }
    }

    // Put the phrase (in a random mix of case) at the start or the end of the file, with its
    // end near a block boundary, or anywhere.
    void Place(RandomCase& c)
    {
        std::string placed = c.phrase;
        for (char& ch : placed)
            if (Pick(2))
                ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : (ch >= 'A' && ch <= 'Z' ? ch + 32 : ch));
        // The last offset at which the phrase still fits, hence room + 1 choices below.
        const std::size_t room = c.content.size() - placed.size();
        std::size_t at = Pick(room + 1);
        switch (Pick(5)) {
        case 0:
            at = 0;
            break;
        case 1:
            at = room;
            break;
        case 2:
        case 3: {
            const std::size_t boundary = kBlock * (1 + Pick(2));
            // The end runs from boundary - 2 to boundary + size + 1. A phrase of 6 bytes thus
            // starts between boundary - 8 and boundary + 1: wholly before the edge, across it or
            // just after it.
            const std::size_t end = boundary - 2 + Pick(placed.size() + 4);
            // The first test guards the subtraction, as a phrase longer than a block may not fit
            // before the first boundary. If either fails, the random offset drawn above stays.
            if (end >= placed.size() && end - placed.size() <= room)
                at = end - placed.size();
            break;
        }
        default:
            break;
        }
        // Replaces as many bytes as it inserts, so the chosen file size holds.
        c.content.replace(at, placed.size(), placed);
    }

    std::mt19937 rng_;
};

// Each of the 300 cases is searched four ways, making 1200 comparisons. The limits on found make
// sure that both answers turn up often enough.
TEST(SearchInFile, AgreesWithWholeFileSearch)
{
    TestTree folder;
    CaseGenerator generator(20240615);
    int found = 0;
    for (int n = 0; n < 300; ++n) {
        const RandomCase c = generator.Next();
        const auto file = folder.Add("case.bin", c.content);
        for (const bool ignoreCase : {false, true}) {
            // Table and phrase must be chosen together: the lower case table with a folded phrase,
            // the identity table with the phrase as generated.
            const ByteTable& table = ignoreCase ? LowerCaseTable : IdentityTable;
            const std::string phrase = ignoreCase ? LowerCaseString(c.phrase) : c.phrase;
            for (const bool wholeWord : {false, true}) {
                const bool expected = NaiveSearch(c.content, phrase, table, wholeWord);
                found += expected;
                ASSERT_EQ(SearchInFile(file, phrase, table, wholeWord), expected)
                    << "case " << n << ": " << c.content.size() << " bytes, phrase of " << phrase.size()
                    << ", ignoreCase " << ignoreCase << ", wholeWord " << wholeWord;
            }
        }
    }
    EXPECT_GT(found, 300) << "too few cases hold the phrase to test much";
    EXPECT_LT(found, 1100) << "too few cases lack the phrase to test much";
}

}  // namespace
}  // namespace findfile
