/*
 * Checks that LineWriter loses no byte when it passes data on while still writing, once into a
 * file through AtomicFile and once into a pipe. Megabytes of generated lines go in one by one, and
 * what comes out is compared with the whole text.
 */
#include "sitemap/atomicfile.h"
#include "sitemap/linewriter.h"

#include "tests/support/files.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace sitemap {
namespace {

using testsupport::TestTree;

// Lines of every length up to 199 bytes, some megabytes of them: the file passes several points
// where the writer sends what it wrote on to the disk.
std::string Lines(std::size_t bytes)
{
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text += std::string(i % 200, static_cast<char>('a' + i % 26)) + "\r\n";
    return text;
}

// The text must end in \r\n: WriteLine is given the line without its ending and adds it again.
void WriteLines(LineWriter& out, const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        out.WriteLine(std::string_view(text).substr(at, end - at));
        at = end + 2;
    }
}

TEST(LineWriter, AFileSentToTheDiskAsItGoesHoldsEveryByte)
{
    TestTree tree;
    const std::string target = tree / "map.xml";
    const std::string text = Lines(9 * 1024 * 1024);
    AtomicFile file(target);
    WriteLines(file.writer(), text);
    file.Commit();
    EXPECT_EQ(testsupport::ReadBytes(target), text);
}

TEST(LineWriter, APipeThatTakesNoHintStillGetsEveryByte)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string received;
    // The reader has to run beside the writer, because a pipe holds far less than 6 MB and the
    // writer would block for good.
    std::thread reader([&] {
        char buffer[65536];
        for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(n));
    });
    const std::string text = Lines(6 * 1024 * 1024);
    {
        LineWriter out(ends[1], "pipe");
        out.SyncAsItGoes();
        WriteLines(out, text);
        // Closes the write end; until then the reader's loop sees no end of file and the join
        // below would hang.
        out.Close();
    }
    reader.join();
    ::close(ends[0]);
    EXPECT_EQ(received, text);
}

}  // namespace
}  // namespace sitemap
