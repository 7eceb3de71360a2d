/*
 * Checks how paths are split and how masks are matched against names, drives and folders, largely
 * through tables of rows. In each table section a case struct holds the input and the expected
 * result, a fixture class carries one row at a time, and a short TEST_P body makes the calls.
 * Plain TEST bodies cover what does not fit a table, such as default arguments and other folders.
 * No test changes shared state, so they may run in any order. WildcardMatch and EnumMaskMatches
 * follow different rules for the same wildcard characters, so a row of one table cannot be moved
 * to the other unexamined.
 */
#include "findfile/matching.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace findfile {
namespace {

using namespace std::string_literals;

// The style decides which byte separates folders and whether a path can have a drive at all.
constexpr auto Win = PathStyle::Windows;
constexpr auto Posix = PathStyle::Posix;

// Every table row carries an id, which becomes the test's name.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    // GoogleTest accepts only letters, digits and underscores here, and an id must be unique
    // within its table. The first row below runs as Table/PathParts.SplitFromTheRight/WinEmpty.
    return info.param.id;
}

// --- Path parts ---

struct PathPartsCase {
    const char* id;
    PathStyle style;
    // The raw literals in the Windows rows keep backslashes single, so a row reads exactly as the
    // path does.
    std::string path;
    // Keeps its final separator, or the colon of a bare drive: "c:a.txt" gives "c:".
    const char* folder;
    const char* name;
    const char* ext;
    // Only the extension is cut off, the folder stays: "/site/index.html" gives "/site/index", not
    // "index".
    const char* withoutExt;
    // A letter with its colon, or the server and share of a network path. It is empty in every
    // POSIX row.
    const char* drive;
};

class PathParts : public testing::TestWithParam<PathPartsCase> {};

// In each row folder and name join back into the path, and so do withoutExt and ext; a new row
// should keep both sums. The drive is a separate reading that may overlap the name: for
// "\\server\share" the drive is the whole text, while the name is "share".
TEST_P(PathParts, SplitFromTheRight)
{
    const auto& c = GetParam();
    EXPECT_EQ(ExtractFilePath(c.path, c.style), c.folder);
    EXPECT_EQ(ExtractFileName(c.path, c.style), c.name);
    EXPECT_EQ(ExtractFileExt(c.path, c.style), c.ext);
    EXPECT_EQ(ExtractFileNameWithoutExt(c.path, c.style), c.withoutExt);
    EXPECT_EQ(ExtractFileDrive(c.path, c.style), c.drive);
}

// The extension starts at the last dot, but only if that dot lies after the last separator.
// "dir.d\name" therefore has no extension in Windows style, while in POSIX style the backslash
// separates nothing and the extension is ".d\name". A leading dot counts too: ".htaccess" is all
// extension, with nothing left before it. A Windows colon ends the folder as a backslash does, so
// "c:a.txt" has the name "a.txt".
INSTANTIATE_TEST_SUITE_P(
    Table, PathParts,
    testing::Values(
        PathPartsCase{"WinEmpty", Win, "", "", "", "", "", ""},
        PathPartsCase{"WinFullPath", Win, R"(C:\site\index.html)", R"(C:\site\)", "index.html", ".html",
                      R"(C:\site\index)", "C:"},
        PathPartsCase{"WinBareDrive", Win, "C:", "C:", "", "", "C:", "C:"},
        PathPartsCase{"WinDriveRelative", Win, "c:a.txt", "c:", "a.txt", ".txt", "c:a", "c:"},
        PathPartsCase{"WinTwoDots", Win, "file.tar.gz", "", "file.tar.gz", ".gz", "file.tar", ""},
        PathPartsCase{"WinLeadingDot", Win, ".htaccess", "", ".htaccess", ".htaccess", "", ""},
        PathPartsCase{"WinTrailingDot", Win, "name.", "", "name.", ".", "name", ""},
        PathPartsCase{"WinDotInFolderOnly", Win, R"(dir.d\name)", R"(dir.d\)", "name", "", R"(dir.d\name)", ""},
        PathPartsCase{"WinRootedNoDrive", Win, R"(\site\a)", R"(\site\)", "a", "", R"(\site\a)", ""},
        PathPartsCase{"WinShareWithFolder", Win, R"(\\server\share\dir\f.txt)", R"(\\server\share\dir\)", "f.txt",
                      ".txt", R"(\\server\share\dir\f)", R"(\\server\share)"},
        PathPartsCase{"WinShareRoot", Win, R"(\\server\share\)", R"(\\server\share\)", "", "",
                      R"(\\server\share\)", R"(\\server\share)"},
        PathPartsCase{"WinShareOnly", Win, R"(\\server\share)", R"(\\server\)", "share", "", R"(\\server\share)",
                      R"(\\server\share)"},
        PathPartsCase{"WinServerOnly", Win, R"(\\server)", R"(\\)", "server", "", R"(\\server)", R"(\\server)"},
        PathPartsCase{"WinServerWithBackslash", Win, R"(\\server\)", R"(\\server\)", "", "", R"(\\server\)",
                      R"(\\server)"},
        PathPartsCase{"WinTwoBackslashes", Win, R"(\\)", R"(\\)", "", "", R"(\\)", R"(\\)"},
        PathPartsCase{"WinThreeBackslashes", Win, R"(\\\)", R"(\\\)", "", "", R"(\\\)", R"(\\)"},
        PathPartsCase{"WinSlashIsAByte", Win, "a/b.c", "", "a/b.c", ".c", "a/b", ""},
        PathPartsCase{"PosixEmpty", Posix, "", "", "", "", "", ""},
        PathPartsCase{"PosixFullPath", Posix, "/site/index.html", "/site/", "index.html", ".html", "/site/index", ""},
        PathPartsCase{"PosixTwoDots", Posix, "file.tar.gz", "", "file.tar.gz", ".gz", "file.tar", ""},
        PathPartsCase{"PosixLeadingDot", Posix, ".htaccess", "", ".htaccess", ".htaccess", "", ""},
        PathPartsCase{"PosixTrailingDot", Posix, "name.", "", "name.", ".", "name", ""},
        PathPartsCase{"PosixDotInFolderOnly", Posix, "dir.d/name", "dir.d/", "name", "", "dir.d/name", ""},
        PathPartsCase{"PosixColonIsAByte", Posix, "C:a.txt", "", "C:a.txt", ".txt", "C:a", ""},
        PathPartsCase{"PosixBackslashIsAByte", Posix, R"(dir.d\name)", "", R"(dir.d\name)", R"(.d\name)", "dir",
                      ""},
        PathPartsCase{"PosixNoShare", Posix, "//server/share/f", "//server/share/", "f", "", "//server/share/f",
                      ""},
        PathPartsCase{"PosixTrailingSlash", Posix, "/site/", "/site/", "", "", "/site/", ""}),
    CaseName<PathPartsCase>);

// --- SplitMaskList ---

struct SplitCase {
    const char* id;
    // A std::string with the s suffix can hold zero bytes. Built from a plain literal, "\0a\0;b"
    // would end at its first byte and the row would test an empty text.
    std::string text;
    std::vector<std::string> masks;
};

class SplitMaskListTable : public testing::TestWithParam<SplitCase> {};

// Comparing whole vectors checks the order and the number of the masks as well as their text.
TEST_P(SplitMaskListTable, GivesTrimmedDistinctPiecesInOrder)
{
    EXPECT_EQ(SplitMaskList(GetParam().text), GetParam().masks);
}

// Pieces are trimmed before they are judged empty or repeated: "a; a ;a" gives one "a", and "  ;
// \t ;" gives nothing. Trimming takes spaces, control bytes and zero bytes from both ends but
// leaves inner spaces and high bytes such as 0xA0. Repeats are found without regard to ASCII case
// and the first spelling stays, so "*.HTML;*.php;*.html; *.PHP" keeps "*.HTML" and "*.php". The
// two UTF-8 letters in the last row differ only in case, yet both stay.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitMaskListTable,
    testing::Values(SplitCase{"TwoMasks", "*.htm?;*.php", {"*.htm?", "*.php"}},
                    SplitCase{"Empty", "", {}},
                    SplitCase{"SeparatorsOnly", ";;;", {}},
                    SplitCase{"SpacesOnly", "  ; \t ;", {}},
                    SplitCase{"TrimsControlBytesInnerSpacesStay", " \t*.a b\r\n;\x01 x ", {"*.a b", "x"}},
                    SplitCase{"ZeroBytesAreTrimmed", "\0a\0;b"s, {"a", "b"}},
                    SplitCase{"HighBytesAreNotTrimmed", "\xA0x\xA0", {"\xA0x\xA0"}},
                    SplitCase{"RepeatInOtherCaseDropped", "*.HTML;*.php;*.html; *.PHP", {"*.HTML", "*.php"}},
                    SplitCase{"RepeatAfterTrimDropped", "a; a ;a", {"a"}},
                    SplitCase{"TrailingSeparator", "a;", {"a"}},
                    SplitCase{"NonAsciiCaseIsDistinct", "\xC3\x84;\xC3\xA4", {"\xC3\x84", "\xC3\xA4"}}),
    CaseName<SplitCase>);

// --- ReadSubfoldersPrefix ---

struct PrefixCase {
    const char* id;
    std::string entry;
    bool defaultFlag;
    bool result;
    // What must be left in the entry after the call; the sign is removed, and nothing else.
    std::string rest;
};

class ReadSubfoldersPrefixTable : public testing::TestWithParam<PrefixCase> {};

TEST_P(ReadSubfoldersPrefixTable, ReadsOneSign)
{
    const auto& c = GetParam();
    // The function cuts the sign off the string it is given, and the parameter is const, so it
    // works on a copy.
    std::string entry = c.entry;
    EXPECT_EQ(ReadSubfoldersPrefix(entry, c.defaultFlag), c.result);
    EXPECT_EQ(entry, c.rest);
}

// Rows with a leading sign use the opposite default, so the right answer cannot come from the
// default by chance: "</site" has default true and must return false. The sign counts only as the
// very first byte; in " </site" the space hides it, the default is returned and the entry stays
// whole.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadSubfoldersPrefixTable,
    testing::Values(PrefixCase{"EmptyGivesDefaultTrue", "", true, true, ""},
                    PrefixCase{"EmptyGivesDefaultFalse", "", false, false, ""},
                    PrefixCase{"LessThanMeansWithout", "</site", true, false, "/site"},
                    PrefixCase{"GreaterThanMeansWith", ">/site", false, true, "/site"},
                    PrefixCase{"LessThanAloneLeavesEmpty", "<", true, false, ""},
                    PrefixCase{"NoSignKeepsEntry", "/site", false, false, "/site"},
                    PrefixCase{"OnlyOneSignIsRead", "<>/site", true, false, ">/site"},
                    PrefixCase{"RestIsNotTrimmed", "> /site", false, true, " /site"},
                    PrefixCase{"SpaceHidesTheSign", " </site", true, true, " </site"}),
    CaseName<PrefixCase>);

// --- AddTrailingBackslash ---

struct TrailingCase {
    const char* id;
    PathStyle style;
    std::string path;
    std::string result;
};

class AddTrailingBackslashTable : public testing::TestWithParam<TrailingCase> {};

// Despite the test's name, two inputs must stay without a separator: the empty path in both
// styles, and a bare drive in Windows style.
TEST_P(AddTrailingBackslashTable, EndsWithTheSeparator)
{
    EXPECT_EQ(AddTrailingBackslash(GetParam().path, GetParam().style), GetParam().result);
}

// An empty path with a separator added would become the root, and "C:" would change from the
// drive's current folder to its root. In POSIX style the colon has no such meaning, so "C:"
// becomes "C:/". The other style's separator does not count as an ending: "a/" still gets a
// backslash in Windows style.
INSTANTIATE_TEST_SUITE_P(
    Table, AddTrailingBackslashTable,
    testing::Values(TrailingCase{"WinEmptyStaysEmpty", Win, "", ""},
                    TrailingCase{"WinAppends", Win, R"(C:\site)", R"(C:\site\)"},
                    TrailingCase{"WinKeepsBackslash", Win, R"(C:\site\)", R"(C:\site\)"},
                    TrailingCase{"WinBareDriveUnchanged", Win, "C:", "C:"},
                    TrailingCase{"WinSlashIsNotASeparator", Win, "a/", R"(a/\)"},
                    TrailingCase{"PosixEmptyStaysEmpty", Posix, "", ""},
                    TrailingCase{"PosixAppends", Posix, "/site", "/site/"},
                    TrailingCase{"PosixKeepsSlash", Posix, "/", "/"},
                    TrailingCase{"PosixColonIsAByte", Posix, "C:", "C:/"},
                    TrailingCase{"PosixBackslashIsAByte", Posix, R"(a\)", R"(a\/)"}),
    CaseName<TrailingCase>);

// The style is left out on purpose; with a Windows default the result would end in a backslash.
TEST(AddTrailingBackslash, DefaultsToPosix)
{
    EXPECT_EQ(AddTrailingBackslash("site"), "site/");
}

// --- WildcardMatch ---

struct WildcardCase {
    const char* id;
    std::string name;
    std::string mask;
    bool result;
};

class WildcardMatchTable : public testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardMatchTable, OnePassWithoutBacktracking)
{
    // The name comes first and the mask second. Both are strings, so the compiler would not notice
    // a swap, but the result would change: "a" matches the mask "a?", while "a?" does not match
    // the mask "a".
    EXPECT_EQ(WildcardMatch(GetParam().name, GetParam().mask), GetParam().result);
}

// A star ends the comparison with success as soon as the name has a byte left, so "abxyz" matches
// "ab*cd" although "cd" is never found. If the name ends at the star, the star must be the mask's
// last byte: "ab" matches "ab*" but not "ab*cd". A final question mark may also match nothing, an
// inner one may not. A zero byte ends either text, so "ab\0cd" is compared as "ab".
INSTANTIATE_TEST_SUITE_P(
    Table, WildcardMatchTable,
    testing::Values(WildcardCase{"Equal", "abc", "abc", true},
                    WildcardCase{"CaseIgnored", "ABC", "abc", true},
                    WildcardCase{"MaskRanOutFirst", "abcd", "abc", false},
                    WildcardCase{"NameRanOutFirst", "ab", "abc", false},
                    WildcardCase{"StarAcceptsRest", "abxyz", "ab*cd", true},
                    WildcardCase{"StarAcceptsRestUnread", "abx", "ab*cd", true},
                    WildcardCase{"NameRanOutAtStar", "ab", "ab*cd", false},
                    WildcardCase{"FinalStarMatchesNothing", "ab", "ab*", true},
                    WildcardCase{"QuestionTakesOne", "abc", "a?c", true},
                    WildcardCase{"InnerQuestionNeedsAByte", "ac", "a?c", false},
                    WildcardCase{"FinalQuestionMatchesNothing", "a", "a?", true},
                    WildcardCase{"QuestionTakesOneOnly", "abc", "a?", false},
                    WildcardCase{"EmptyNameStar", "", "*", true},
                    WildcardCase{"EmptyNameQuestion", "", "?", true},
                    WildcardCase{"BothEmpty", "", "", true},
                    WildcardCase{"EmptyMask", "a", "", false},
                    WildcardCase{"MismatchBeforeStar", "xbc", "a*", false},
                    WildcardCase{"NonAsciiNotFolded", "\xC3\x84", "\xC3\xA4", false},
                    WildcardCase{"ZeroEndsName", "ab\0cd"s, "ab", true},
                    WildcardCase{"ZeroEndsMask", "ab", "ab\0cd"s, true},
                    WildcardCase{"ZeroEndsMaskBeforeName", "abc", "ab\0c"s, false}),
    CaseName<WildcardCase>);

// --- FileNameMatches ---

struct NameCase {
    const char* id;
    std::string fileName;
    std::string mask;
    bool result;
};

// The names hold no separator, so both styles must agree on every row.
class FileNameMatchesTable : public testing::TestWithParam<NameCase> {};

// The same rows run once per style, so a failure in just one of the two tests points to the
// handling of separators.
TEST_P(FileNameMatchesTable, WindowsStyle)
{
    EXPECT_EQ(FileNameMatches(GetParam().fileName, GetParam().mask, Win), GetParam().result);
}

TEST_P(FileNameMatchesTable, PosixStyle)
{
    EXPECT_EQ(FileNameMatches(GetParam().fileName, GetParam().mask, Posix), GetParam().result);
}

// Extensions are compared first, then the names without them. "file.tar.gz" fails against "file.*"
// because ".gz" fits ".*" but "file.tar" does not fit "file". A mask without an extension accepts
// any extension, so "index" takes "index.php". A name without one counts as having ".", which fits
// ".*" but not ".txt".
INSTANTIATE_TEST_SUITE_P(
    Table, FileNameMatchesTable,
    testing::Values(NameCase{"HtmlAgainstHtmQ", "index.html", "*.htm?", true},
                    NameCase{"HtmAgainstHtmQ", "index.htm", "*.htm?", true},
                    NameCase{"CaseIgnored", "INDEX.HTM", "*.htm?", true},
                    NameCase{"ExtensionsDiffer", "page.php3", "*.php", false},
                    NameCase{"NoExtensionIsDot", "readme", "*.*", true},
                    NameCase{"DotAgainstTxt", "readme", "*.txt", false},
                    NameCase{"MaskWithoutExtension", "index.php", "index", true},
                    NameCase{"NameKeepsInnerDot", "file.tar.gz", "file.*", false},
                    NameCase{"LastExtension", "file.tar.gz", "*.gz", true},
                    NameCase{"LeadingDotNameEmpty", ".htaccess", "*", true},
                    NameCase{"LeadingDotIsExtension", ".htaccess", "*.htm?", false},
                    NameCase{"NamesComparedAfterExtensions", "other.gif", "logo.gif", false}),
    CaseName<NameCase>);

// A backslash is a separator in Windows style, but an ordinary byte of a POSIX name.
TEST(FileNameMatches, BackslashDependsOnStyle)
{
    // Windows: "x.a\b" has no extension, so the whole of it is compared with "x".
    EXPECT_FALSE(FileNameMatches(R"(x.a\b)", "x", Win));
    // POSIX: its extension is ".a\b" and its name without extension "x".
    EXPECT_TRUE(FileNameMatches(R"(x.a\b)", "x", Posix));
    // The mask is split in the same style as the name: its extension is ".A\B", equal to ".a\b"
    // when case is ignored, and the star takes "x".
    EXPECT_TRUE(FileNameMatches(R"(x.a\b)", R"(*.A\B)", Posix));
}

// --- DriveMatches ---

struct DriveCase {
    const char* id;
    std::string fileDrive;
    // Only this side may hold wildcards.
    std::string maskDrive;
    bool result;
};

class DriveMatchesTable : public testing::TestWithParam<DriveCase> {};

TEST_P(DriveMatchesTable, ComparesDrives)
{
    EXPECT_EQ(DriveMatches(GetParam().fileDrive, GetParam().maskDrive), GetParam().result);
}

// Letters and shares never match each other, even if a wildcard stands on the mask's side for one
// kind. A file without a drive is accepted by "?:", but not by a plain letter or by "\\*".
INSTANTIATE_TEST_SUITE_P(
    Table, DriveMatchesTable,
    testing::Values(DriveCase{"SameLetter", "C:", "C:", true},
                    DriveCase{"LetterCaseIgnored", "c:", "C:", true},
                    DriveCase{"OtherLetter", "C:", "D:", false},
                    DriveCase{"StarMatchesAnyLetter", "C:", "*:", true},
                    DriveCase{"QuestionMatchesNoDrive", "", "?:", true},
                    DriveCase{"LetterNeedsADrive", "", "C:", false},
                    DriveCase{"LetterAgainstShare", R"(\\srv\pub)", "C:", false},
                    DriveCase{"SameShare", R"(\\srv\pub)", R"(\\SRV\Pub)", true},
                    DriveCase{"OtherShare", R"(\\srv\pub)", R"(\\srv\other)", false},
                    DriveCase{"StarMatchesEveryShare", R"(\\srv\pub)", R"(\\*)", true},
                    DriveCase{"ShareAgainstLetter", "C:", R"(\\srv\pub)", false},
                    DriveCase{"ShareNeedsADrive", "", R"(\\*)", false}),
    CaseName<DriveCase>);

// --- FileSpecMatches ---

struct SpecCase {
    const char* id;
    std::string fileSpec;
    bool result;
};

// As the walk passes them: the folder being searched, with its final separator, and a name.
class FileSpecMatchesWindows : public testing::TestWithParam<SpecCase> {};
// Each style needs its own fixture because its rows are written for one folder and one separator,
// and because both tables use the prefix "Table" and many of the same ids.
class FileSpecMatchesPosix : public testing::TestWithParam<SpecCase> {};

TEST_P(FileSpecMatchesWindows, FolderAndName)
{
    // The filespec's folder part need only equal the end of the searched folder, with case
    // ignored. That end may fall inside a folder name: "g\" is the end of "C:\site\img\", so
    // "g\logo.gif" matches. "C:\site\logo.gif" fails because "\site\" is not at the end. An empty
    // name accepts every file of the folder.
    EXPECT_EQ(FileSpecMatches(R"(C:\site\img\)", "logo.gif", GetParam().fileSpec, Win), GetParam().result);
}

TEST_P(FileSpecMatchesPosix, FolderAndName)
{
    // A folder part longer than the searched folder must fail without reading before its start:
    // "/x/site/img/" has 12 bytes, "/site/img/" only 10. With no drive to split off, "C:logo.gif"
    // is a plain file name and differs from "logo.gif".
    EXPECT_EQ(FileSpecMatches("/site/img/", "logo.gif", GetParam().fileSpec, Posix), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileSpecMatchesWindows,
    testing::Values(SpecCase{"NameAlone", "logo.gif", true},
                    SpecCase{"FolderEnd", R"(img\logo.gif)", true},
                    SpecCase{"EndComparedByteForByte", R"(g\logo.gif)", true},
                    SpecCase{"RootedPath", R"(\site\img\logo.gif)", true},
                    SpecCase{"SameDrive", R"(C:\site\img\logo.gif)", true},
                    SpecCase{"CaseIgnored", R"(c:\SITE\IMG\logo.gif)", true},
                    SpecCase{"OtherDrive", R"(D:\site\img\logo.gif)", false},
                    SpecCase{"StarDrive", R"(*:\site\img\logo.gif)", true},
                    SpecCase{"ParentFolder", R"(C:\site\logo.gif)", false},
                    SpecCase{"EmptyNameEveryFile", R"(C:\site\img\)", true},
                    SpecCase{"EmptySpec", "", true},
                    SpecCase{"BareDriveAndName", "C:logo.gif", true},
                    SpecCase{"OtherName", R"(img\logo.png)", false},
                    SpecCase{"NameMask", R"(img\*.GIF)", true},
                    SpecCase{"SlashIsNotASeparator", "img/logo.gif", false}),
    CaseName<SpecCase>);

// The same rows with "/"; a POSIX path has no drive, so "C:" is only part of a folder name.
INSTANTIATE_TEST_SUITE_P(
    Table, FileSpecMatchesPosix,
    testing::Values(SpecCase{"NameAlone", "logo.gif", true},
                    SpecCase{"FolderEnd", "img/logo.gif", true},
                    SpecCase{"EndComparedByteForByte", "g/logo.gif", true},
                    SpecCase{"RootedPath", "/site/img/logo.gif", true},
                    SpecCase{"CaseIgnored", "/SITE/IMG/logo.gif", true},
                    SpecCase{"DriveLetterIsPartOfThePath", "C:/site/img/logo.gif", false},
                    SpecCase{"StarDriveIsPartOfThePath", "*:/site/img/logo.gif", false},
                    SpecCase{"ParentFolder", "/site/logo.gif", false},
                    SpecCase{"EmptyNameEveryFile", "/site/img/", true},
                    SpecCase{"EmptySpec", "", true},
                    SpecCase{"ColonIsPartOfTheName", "C:logo.gif", false},
                    SpecCase{"OtherName", "img/logo.png", false},
                    SpecCase{"NameMask", "img/*.GIF", true},
                    SpecCase{"BackslashIsNotASeparator", R"(img\logo.gif)", false},
                    SpecCase{"LongerThanFolder", "/x/site/img/logo.gif", false},
                    SpecCase{"ShareFormIsPartOfThePath", "//*/logo.gif", false}),
    CaseName<SpecCase>);

// "C:/site/img/" is compared as ordinary bytes with the end of the folder, so it fits below
// "/mnt/", and the single differing byte in "D:" is enough to fail.
TEST(FileSpecMatches, PosixFolderNamedLikeADrive)
{
    EXPECT_TRUE(FileSpecMatches("/mnt/C:/site/img/", "logo.gif", "C:/site/img/logo.gif", Posix));
    EXPECT_FALSE(FileSpecMatches("/mnt/D:/site/img/", "logo.gif", "C:/site/img/logo.gif", Posix));
    EXPECT_TRUE(FileSpecMatches("/mnt/C:/site/img/", "logo.gif", "C:/site/img/logo.gif"));  // POSIX by default
}

TEST(FileSpecMatches, ShareDriveIsMatchedWithWildcards)
{
    // The drive here is "\\srv\pub", which leaves "\img\" as the part a filespec's folder is
    // compared with.
    const std::string folder = R"(\\srv\pub\img\)";
    EXPECT_TRUE(FileSpecMatches(folder, "logo.gif", R"(\\srv\pub\img\logo.gif)", Win));
    // Outside the drive this filespec has only "\", which is the end of "\img\". It therefore
    // matches files below the share's root as well.
    EXPECT_TRUE(FileSpecMatches(folder, "logo.gif", R"(\\SRV\PUB\logo.gif)", Win));
    EXPECT_FALSE(FileSpecMatches(folder, "logo.gif", R"(\\srv\other\img\logo.gif)", Win));
    // A share drive takes two parts, so the mask's drive is "\\*\img", not "\\*". The star accepts
    // the rest of the drive, and "img" is not compared with the folder.
    EXPECT_TRUE(FileSpecMatches(folder, "logo.gif", R"(\\*\img\logo.gif)", Win));
    // Here "logo.gif" stands where a share name would, so it is read as part of the drive and as
    // the file name too.
    EXPECT_TRUE(FileSpecMatches(folder, "logo.gif", R"(\\*\logo.gif)", Win));
    EXPECT_FALSE(FileSpecMatches(folder, "logo.gif", R"(C:\img\logo.gif)", Win));
    // The folder only looks like the share: its drive is "C:", and "\srv\pub\img\" is an ordinary
    // path on it.
    EXPECT_FALSE(FileSpecMatches(R"(C:\srv\pub\img\)", "logo.gif", R"(\\srv\pub\img\logo.gif)", Win));
}

TEST(FileSpecMatches, PathNeverReachesIntoTheFolderDrive)
{
    // The folder's last four bytes are ":\a\", but only "\a\" lies outside its drive.
    EXPECT_FALSE(FileSpecMatches(R"(C:\a\)", "x", R"(:\a\x)", Win));
    // The part outside the drive may be used up completely, so a path of exactly that length still
    // matches.
    EXPECT_TRUE(FileSpecMatches(R"(C:\a\)", "x", R"(\a\x)", Win));
    // "pub\" does end the folder's text, but "pub" belongs to the share drive and only the last
    // backslash lies outside it.
    EXPECT_FALSE(FileSpecMatches(R"(\\srv\pub\)", "x", R"(pub\x)", Win));
}

// A filespec that names a drive letter cannot match a folder whose drive is unknown, while one
// without a drive makes no demand on it.
TEST(FileSpecMatches, DriveLetterNeedsAFolderWithDrive)
{
    EXPECT_FALSE(FileSpecMatches(R"(\site\img\)", "logo.gif", R"(C:\site\img\logo.gif)", Win));
    EXPECT_TRUE(FileSpecMatches(R"(\site\img\)", "logo.gif", R"(\site\img\logo.gif)", Win));
}

TEST(FileSpecMatches, FilesOfSubfoldersDoNotMatch)
{
    // "img/" occurs in the folder but not at its end, where "small/" stands.
    EXPECT_FALSE(FileSpecMatches("/site/img/small/", "logo.gif", "img/logo.gif", Posix));
    // The empty name would accept every file, so the folder part alone has to reject this one.
    EXPECT_FALSE(FileSpecMatches(R"(C:\site\img\small\)", "logo.gif", R"(img\)", Win));
}

// The enumeration's own mask rules and name order, apart from the filespec matching above.
struct MaskCase {
    const char* label;
    const char* name;
    const char* mask;
    bool matches;
};

// The table row keeps only a pointer into this string, so it must outlive every test and stay
// unchanged; a local string would leave the pointer dangling.
const std::string kLongName(200, 'a');

class EnumMask : public testing::TestWithParam<MaskCase> {};

// Unlike WildcardMatch, a star here must be followed by a real match of the rest of the mask.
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
    // "Ab" and "aB" are equal once folded, so their bytes decide: "A" (0x41) comes before "a"
    // (0x61). The UTF-8 name must come last, which needs its first byte, 0xC3, compared as
    // unsigned; as a negative char it would come first.
    std::vector<std::string> names = {"b", "_x", "B", "a", "Ab", "aB", "\xC3\xA4", "Z", "[", "a0"};
    std::sort(names.begin(), names.end(), [](const auto& x, const auto& y) { return ListingNameLess(x, y); });
    // "_" (0x5F) and "[" (0x5B) sort after the letters once a-z is folded to A-Z (0x41-0x5A).
    const std::vector<std::string> expected = {"a", "a0", "Ab", "aB", "B", "b", "Z", "[", "_x", "\xC3\xA4"};
    // std::sort does not keep equal elements in their input order, so one fixed result can be
    // expected only because ties between different names are broken.
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace findfile
