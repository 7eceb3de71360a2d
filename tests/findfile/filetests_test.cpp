/*
 * Checks the yes or no answer of each criterion: attributes, size, time stamps and content. The
 * first two are tables of plain numbers, with no file involved. The time tests fix the time zone
 * first, because day bounds are read in local time. The content tests build real entries,
 * including kinds that must be refused without blocking.
 */
#include "findfile/criteria.h"
#include "tests/findfile/filetests_support.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace findfile {
namespace {

using testing_support::kCentralEurope;
using testing_support::ScopedTimeZone;
using testsupport::TestTree;

// ---- attributes

struct AttributeCase {
    const char* name;
    // flags is what the user chose, attr the attribute word of the entry being judged.
    std::uint32_t flags;
    bool exact;
    std::uint32_t attr;
    bool expected;
};

// Failure messages show the case name, not the raw bytes of the struct.
void PrintTo(const AttributeCase& c, std::ostream* out) { *out << c.name; }

class AttributeTest : public testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeTest, Decides)
{
    const auto& c = GetParam();
    TAttributeCriteria criteria;
    criteria.AttrFlags = c.flags;
    criteria.ExactMatch = c.exact;
    EXPECT_EQ(criteria.Matches(c.attr), c.expected);
}

// The value a new TAttributeCriteria starts with, as criteria_test.cpp asserts.
constexpr std::uint32_t kDefault = 0x27;

// Only the bits in 0x37 count. Without exact, an entry passes if it has no counted bit outside the
// chosen ones: 0x21 fits into 0x27, while 0x10 does not. With exact, the counted bits must equal
// the choice: 0x8B8 reduces to 0x30 and passes, while 0x831 reduces to 0x31 and fails. A choice of
// 0 therefore passes only entries without a counted bit, in both modes.
INSTANTIATE_TEST_SUITE_P(
    Entries, AttributeTest,
    testing::Values(
        AttributeCase{"NoAttribute", kDefault, false, 0x00, true},
        AttributeCase{"NoAttributeExact", kDefault, true, 0x00, false},
        AttributeCase{"Normal", kDefault, false, 0x80, true},
        AttributeCase{"NormalExact", kDefault, true, 0x80, false},
        AttributeCase{"Archive", kDefault, false, 0x20, true},
        AttributeCase{"ArchiveExact", kDefault, true, 0x20, false},
        AttributeCase{"CompressedArchive", kDefault, false, 0x820, true},
        AttributeCase{"CompressedArchiveExact", kDefault, true, 0x820, false},
        AttributeCase{"ReadOnlyArchive", kDefault, false, 0x21, true},
        AttributeCase{"ReadOnlyArchiveExact", kDefault, true, 0x21, false},
        AttributeCase{"HiddenSystem", kDefault, false, 0x06, true},
        AttributeCase{"HiddenSystemExact", kDefault, true, 0x06, false},
        AttributeCase{"Folder", kDefault, false, 0x10, false},
        AttributeCase{"FolderExact", kDefault, true, 0x10, false},
        AttributeCase{"AllFourChosen", kDefault, false, 0x27, true},
        AttributeCase{"AllFourChosenExact", kDefault, true, 0x27, true},
        // Bits without a member (volume label, the ones above archive) never count.
        AttributeCase{"UnknownBitsIgnoredExact", 0x30, true, 0x8B8, true},
        AttributeCase{"ExtraKnownBitFailsExact", 0x30, true, 0x831, false},
        AttributeCase{"NoneChosenPassesPlain", 0, false, 0x880, true},
        AttributeCase{"NoneChosenExactPassesPlain", 0, true, 0x08, true},
        AttributeCase{"NoneChosenRefusesArchive", 0, false, 0x20, false},
        AttributeCase{"NoneChosenExactRefusesReadOnly", 0, true, 0x01, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- size

struct SizeCase {
    const char* name;
    std::uint32_t min;
    // Zero means no upper bound, as NoBoundsHuge shows.
    std::uint32_t max;
    // Wider than the bounds, so a file can be larger than any limit that can be set.
    std::uint64_t size;
    bool expected;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class SizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeTest, Decides)
{
    const auto& c = GetParam();
    TSizeCriteria criteria;
    criteria.Min = c.min;
    criteria.Max = c.max;
    EXPECT_EQ(criteria.Matches(c.size), c.expected);
}

constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;

// Both bounds are inclusive. The low 32 bits of the two huge sizes are 50 and 5, which would turn
// both answers round: 50 lies under the maximum of 100, and 5 under the minimum of 1024.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeTest,
    testing::Values(SizeCase{"NoBoundsEmpty", 0, 0, 0, true},
                    SizeCase{"NoBoundsHuge", 0, 0, 5 * k4GiB, true},
                    SizeCase{"BelowMin", 1024, 0, 1023, false},
                    SizeCase{"AtMin", 1024, 0, 1024, true},
                    SizeCase{"AtMax", 0, 100, 100, true},
                    SizeCase{"AboveMax", 0, 100, 101, false},
                    SizeCase{"MinAboveMaxPassesNothing", 200, 100, 150, false},
                    // Past 4 GiB the full size counts, not its low 32 bits.
                    SizeCase{"HugeAboveMax", 0, 100, k4GiB + 50, false},
                    SizeCase{"HugeAboveMin", 1024, 0, k4GiB + 5, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- time stamps

constexpr std::int64_t kTicksPerSecond = 10'000'000;
// Moves the start of the count from 1970 to 1601, then turns seconds into steps of 100 ns.
// FromUnix(0) gives 116444736000000000.
constexpr TFileTime FromUnix(std::int64_t seconds) { return (seconds + 11'644'473'600) * kTicksPerSecond; }

// 2024-07-15 12:00 UTC, 14:00 in central Europe (day 45488).
constexpr TFileTime kSummerNoon = FromUnix(1721044800);
// Whole days are the integer part and the time of day is the fraction, so 0.5 added to this means
// noon.
constexpr TDateTime kSummerDay = 45488;

TEST(TimeStampTest, DateBoundsIncludeTheStampsDay)
{
    // Must exist before Matches is called, since the stamp's day depends on the zone. Its
    // destructor puts the old zone back for the next test.
    ScopedTimeZone zone(kCentralEurope);
    TDateTimeCriteria criteria;
    criteria.ModifiedAfter = kSummerDay;
    // The same day serves as both bounds, yet a stamp at 14:00 passes: an upper bound without a
    // time covers its whole day, not just midnight.
    criteria.ModifiedBefore = kSummerDay;
    // The arguments are the created, modified and accessed stamps. The zeros belong to pairs
    // without bounds and are not judged.
    EXPECT_TRUE(criteria.Matches(0, kSummerNoon, 0));

    criteria.ModifiedAfter = kSummerDay + 1;
    EXPECT_FALSE(criteria.Matches(0, kSummerNoon, 0));
}

TEST(TimeStampTest, EachPairBoundsItsOwnStamp)
{
    ScopedTimeZone zone(kCentralEurope);
    const TFileTime dayBefore = kSummerNoon - 86400 * kTicksPerSecond;
    TDateTimeCriteria criteria;
    criteria.CreatedBefore = kSummerDay - 1;
    criteria.ModifiedAfter = kSummerDay;
    // The stamp is 12:00 UTC, which is 14:00 local time and so passes. Read as UTC it would come
    // before 13:30 and fail.
    criteria.AccessedAfter = kSummerDay + 13.5 / 24;  // 13:30 local on the day
    EXPECT_TRUE(criteria.Matches(dayBefore, kSummerNoon, kSummerNoon));
    // From here on each call spoils one stamp and leaves the other two passing, so a bound applied
    // to the wrong stamp would show.
    EXPECT_FALSE(criteria.Matches(kSummerNoon, kSummerNoon, kSummerNoon)) << "created too late";
    EXPECT_FALSE(criteria.Matches(dayBefore, dayBefore, kSummerNoon)) << "modified too early";
    EXPECT_FALSE(criteria.Matches(dayBefore, kSummerNoon, dayBefore)) << "accessed too early";
}

TEST(TimeStampTest, TimeOfDayRangeAcrossMidnightPassesNothing)
{
    ScopedTimeZone zone(kCentralEurope);
    TDateTimeCriteria criteria;
    // The bounds are bare fractions of a day, 0.75 and 0.25. They are not taken as a range that
    // wraps round midnight, so none of the 24 hourly stamps may pass.
    criteria.CreatedAfter = 18.0 / 24;
    criteria.CreatedBefore = 6.0 / 24;
    for (int hour = 0; hour < 24; ++hour)
        EXPECT_FALSE(criteria.Matches(kSummerNoon + hour * 3600 * kTicksPerSecond, 0, 0)) << hour;
}

TEST(TimeStampTest, NoBoundsPassAnyStamp)
{
    // Extreme and negative stamps must pass too, so a stamp without bounds cannot fail for being
    // out of range.
    EXPECT_TRUE(TDateTimeCriteria{}.Matches(0, INT64_MAX, -1));
}

// ---- content

TEST(ContentTest, EmptyPhrasePassesWithoutOpening)
{
    TContentCriteria criteria;
    // The path does not exist, so a true answer shows that the file was never needed.
    EXPECT_TRUE(criteria.Matches("/nonexistent/brindle/file.htm"));
}

TEST(ContentTest, FindsPhraseInFile)
{
    TestTree folder;
    const auto file = folder.Add("page.htm", "<p>Hello World</p>");
    TContentCriteria criteria;
    criteria.SetPhrase("hello");
    EXPECT_TRUE(criteria.Matches(file));
    // The phrase stays "hello" while the file has "Hello", so only the change of case handling
    // turns the answer.
    criteria.SetIgnoreCase(false);
    EXPECT_FALSE(criteria.Matches(file));
    criteria.SetPhrase("Hello");
    // The word stands between '>' and a space, both of them delimiters.
    criteria.WholeWord = true;
    EXPECT_TRUE(criteria.Matches(file));
}

// Anything but a readable regular file fails at once; a FIFO without a writer would block
// an ordinary open for reading, so a hang here is a failure too.
TEST(ContentTest, UnreadableEntriesFailWithoutBlocking)
{
    TestTree folder;
    const auto fifo = folder.PathOf("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto regular = folder.Add("plain.htm", "phrase");
    const auto danglingLink = folder.PathOf("dangling");
    ASSERT_EQ(::symlink(folder.PathOf("missing").c_str(), danglingLink.c_str()), 0);
    const auto fifoLink = folder.PathOf("pipelink");
    ASSERT_EQ(::symlink(fifo.c_str(), fifoLink.c_str()), 0);

    const auto socketPath = folder.PathOf("sock");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    TContentCriteria criteria;
    criteria.SetPhrase("phrase");
    // Control case: the same criteria do find the phrase in a regular file, so each false below is
    // due to the kind of entry.
    ASSERT_TRUE(criteria.Matches(regular));
    // The path below a regular file cannot be resolved, and /dev/zero never ends, so scanning it
    // would hang the test. The std::string around it gives the list one element type.
    for (const auto& path : {fifo, fifoLink, socketPath, folder.PathOf(""), danglingLink,
                             folder.PathOf("missing"), regular + "/below", std::string("/dev/zero")})
        EXPECT_FALSE(criteria.Matches(path)) << path;
    ::close(sock);
}

TEST(ContentTest, FileWithoutReadPermissionFails)
{
    // Mode bits do not stop root from reading, so the refusal could not be seen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their mode";
    TestTree folder;
    const auto file = folder.Add("secret.htm", "phrase");
    // Permissions are dropped only after the file is written. It does hold the phrase, so a false
    // answer can only come from the failed open.
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    TContentCriteria criteria;
    criteria.SetPhrase("phrase");
    EXPECT_FALSE(criteria.Matches(file));
}

}  // namespace
}  // namespace findfile
