// Trees and commits read from their stored bytes, as the dates from git read them.
#include "sitemap/gitobjects.h"

#include <gtest/gtest.h>

#include <string>

namespace sitemap::git {
namespace {

using namespace std::string_literals;

// One tree entry's bytes: "<mode> <name>\0" and a 20-byte id filled with fill.
std::string Entry(const std::string& mode, const std::string& name, char fill)
{
    // The zero is added as a char, so it stays in the bytes as the end of the name. As the literal
    // "\0" it would add nothing, because a C string is measured up to its first zero.
    return mode + " " + name + '\0' + std::string(20, fill);
}

TEST(GitObjects, ATreeGivesItsEntriesWithModesAsGitReadsThem)
{
    // The fill letters run from a to f in entry order, so the loop below can work out the id it
    // expects from an entry's position.
    const std::string tree = Entry("100644", "a.html", 'a') + Entry("40000", "docs", 'b') +
                             Entry("100755", "run.php", 'c') + Entry("120000", "link.html", 'd') +
                             Entry("160000", "module", 'e') + Entry("100664", "old.htm", 'f');
    struct Expected {
        std::string name;
        std::uint32_t mode;
        bool tree;
        bool file;
    };
    // Two rows are special. 100664 comes back as 0100644, so modes that differ in the group's
    // write bit alone read as the same. 0160000, a submodule link, is neither tree nor file, so a
    // caller that tests one of the two must not take the other for granted. A symbolic link counts
    // as a file.
    const Expected expected[] = {{"a.html", 0100644, false, true},   {"docs", 040000, true, false},
                                 {"run.php", 0100755, false, true},  {"link.html", 0120000, false, true},
                                 {"module", 0160000, false, false}, {"old.htm", 0100644, false, true}};
    TreeReader reader(tree);
    TreeEntry entry;
    for (const Expected& e : expected) {
        ASSERT_TRUE(reader.Next(entry)) << e.name;
        EXPECT_EQ(entry.name, e.name);
        EXPECT_EQ(entry.mode, e.mode) << e.name;
        EXPECT_EQ(entry.IsTree(), e.tree) << e.name;
        EXPECT_EQ(entry.IsFile(), e.file) << e.name;
        // The loop variable is a reference into the array, so its address minus the start of the
        // array is the index: for docs that is 1, and the id must begin with 'b'. Bytes 0 and 19
        // together show that the id was taken from the right place at its full length.
        EXPECT_EQ(entry.id[0], static_cast<unsigned char>('a' + (&e - expected))) << e.name;
        EXPECT_EQ(entry.id[19], entry.id[0]) << e.name;
    }
    // Next also returns false when the bytes are damaged, so Broken has to be asked afterwards to
    // tell a proper end from a bad tree.
    EXPECT_FALSE(reader.Next(entry));
    EXPECT_FALSE(reader.Broken());
}

TEST(GitObjects, SameAsComparesIdAndMode)
{
    // Against the first entry, the second differs in mode, the third in id and the fourth in name.
    // The reader hands out all four although a name repeats, so it doesn't check for duplicates.
    const std::string tree = Entry("100644", "a", 'x') + Entry("100755", "a", 'x') + Entry("100644", "a", 'y') +
                             Entry("100644", "b", 'x');
    TreeReader reader(tree);
    TreeEntry plain, executable, otherBytes, renamed;
    // && runs from left to right, so the four calls fill the entries in the order in which they
    // stand in the tree.
    ASSERT_TRUE(reader.Next(plain) && reader.Next(executable) && reader.Next(otherBytes) && reader.Next(renamed));
    EXPECT_FALSE(plain.SameAs(executable));
    EXPECT_FALSE(plain.SameAs(otherBytes));
    // The name is the caller's to match; the content is what SameAs tells.
    EXPECT_TRUE(plain.SameAs(renamed));
}

TEST(GitObjects, BytesThatAreNoTreeStopTheReader)
{
    // A good entry goes before each broken one. It must still be handed out, which shows that
    // damage is noticed when the reader reaches it and not at the start.
    const std::string good = Entry("100644", "a.html", 'a');
    const std::string broken[] = {
        "100644a.html"s + '\0' + std::string(20, 'a'),  // no space after the mode
        " a.html"s + '\0' + std::string(20, 'a'),       // no mode
        "100644 a.html"s + std::string(20, 'a'),        // no end of the name
        "100644 "s + '\0' + std::string(20, 'a'),       // no name
        "100644 a.html"s + '\0' + std::string(19, 'a'), // id cut short
        "10x644 a.html"s + '\0' + std::string(20, 'a'), // mode not octal
    };
    for (const std::string& bytes : broken) {
        const std::string tree = good + bytes;
        TreeReader reader(tree);
        TreeEntry entry;
        EXPECT_TRUE(reader.Next(entry));
        EXPECT_FALSE(reader.Next(entry)) << bytes;
        EXPECT_TRUE(reader.Broken()) << bytes;
    }
}

// The sign is what counts. For "a.html" against the folder "a", the second byte decides: '.' is
// 0x2e and the assumed '/' is 0x2f, so the file comes first. With "a0" the byte is 0x30 and the
// order turns round. The last case needs unsigned comparison, since 0xc3 as a signed char would be
// negative and sort before 'z'.
TEST(GitObjects, TreeOrderReadsAFolderAsIfItsNameEndedInASlash)
{
    struct Case {
        std::string a;
        bool aTree;
        std::string b;
        bool bTree;
        int sign;
    };
    const Case cases[] = {
        {"a.html", false, "a", true, -1},  // '.' before '/'
        {"a", false, "a", true, -1},       // the file before the folder of the same name
        {"a0", false, "a", true, 1},       // '0' after '/'
        {"a", true, "a", true, 0},
        {"a", false, "a", false, 0},
        {"ab", false, "a", false, 1},
        {"b", false, "a", true, 1},
        {"\xc3\xa9", false, "z", false, 1},  // bytes, not letters
    };
    for (const Case& c : cases) {
        const int order = CompareInTreeOrder(c.a, c.aTree, c.b, c.bTree);
        // This brings a result of any size down to -1, 0 or 1, so the function may return any
        // positive or negative number.
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " " << c.aTree << " / " << c.b << " " << c.bTree;
        // Swapping the arguments must flip the sign, or merging two sorted trees would depend on
        // which one is passed first.
        const int reverse = CompareInTreeOrder(c.b, c.bTree, c.a, c.aTree);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.a << " / " << c.b;
    }
}

TEST(GitObjects, ACommitGivesItsTreeParentsAndCommitterTime)
{
    const std::string tree = "tree 0123456789abcdef0123456789abcdef01234567\n";
    const std::string parent1 = "parent 89abcdef0123456789abcdef0123456789abcdef\n";
    const std::string parent2 = "parent ffffffffffffffffffffffffffffffffffffffff\n";
    const std::string author = "author A U Thor <a@example.com> 1500000000 +0200\n";

    // Several things here could mislead the reader: the author's time comes first, the zone is
    // -0130, a signature follows the committer, and the message holds a committer line of its own.
    // The time must still be 1600000000, taken from the header and not shifted by the zone.
    const auto commit = ReadCommit(tree + parent1 + parent2 + author +
                                   "committer C O Mitter <c@example.com> 1600000000 -0130\n"
                                   "gpgsig -----BEGIN PGP SIGNATURE-----\n \n -----END PGP SIGNATURE-----\n"
                                   "\nmessage\ncommitter Not <n@e> 1 +0000\n");
    ASSERT_TRUE(commit);
    // The 40 hex digits become 20 bytes, so "01" gives the first byte and the closing "67" the
    // last.
    EXPECT_EQ(commit->tree[0], 0x01);
    EXPECT_EQ(commit->tree[19], 0x67);
    ASSERT_EQ(commit->parents.size(), 2u);
    EXPECT_EQ(commit->parents[0][0], 0x89);
    EXPECT_EQ(commit->parents[1][19], 0xff);
    EXPECT_EQ(commit->time, 1600000000);

    const auto root = ReadCommit(tree + author + "committer C <c@e> 1234 +0000\n\nfirst\n");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->parents.empty());
    EXPECT_EQ(root->time, 1234);

    // Times before 1970 are negative: -86400 is one day before the epoch. The sign must not be
    // taken for a missing time.
    const auto early = ReadCommit(tree + author + "committer C <c@e> -86400 +0000\n\n");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->time, -86400);
}

TEST(GitObjects, BytesThatAreNoCommitGiveNothing)
{
    const std::string tree = "tree 0123456789abcdef0123456789abcdef01234567\n";
    const std::string committer = "committer C <c@e> 1234 +0000\n";
    // A bad parent line rejects the whole commit rather than being dropped, and a tree line
    // without a committer is not enough. In the row with the early blank line the committer
    // belongs to the message and doesn't count.
    const std::string broken[] = {
        committer + "\nno tree\n",
        "tree 0123456789abcdef\n" + committer,                          // id cut short
        "tree 0123456789abcdef0123456789abcdef0123456g\n" + committer,  // not hex
        tree + "parent 12\n" + committer,
        tree + "committer C <c@e>\n",         // no time
        tree + "committer C c@e 1234 +0000\n",  // no mail
        tree + "\ncommitter C <c@e> 1234 +0000\n",  // past the header
        tree,
    };
    for (const std::string& bytes : broken)
        EXPECT_FALSE(ReadCommit(bytes)) << bytes;
}

}  // namespace
}  // namespace sitemap::git
