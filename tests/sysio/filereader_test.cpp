// Reading a listed file from its start: pieces up to its end, and nothing at all from what is no
// regular file, so that a FIFO keeps its bytes and a device that never ends is not read on.
#include "sysio/filereader.h"
#include "sysio/ioerror.h"

#include "tests/support/files.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sysio {
namespace {

using testsupport::TestTree;
using testsupport::WriteBytes;

// The pieces' lengths and bytes as Read hands them out, up to the end.
std::vector<std::size_t> ReadPieces(FileReader& file, std::size_t piece, std::string& bytes)
{
    std::vector<std::size_t> lengths;
    std::vector<char> buffer(piece);
    for (;;) {
        const std::optional<std::size_t> got = file.Read(buffer.data(), piece);
        EXPECT_TRUE(got.has_value());
        if (!got || *got == 0)
            return lengths;
        lengths.push_back(*got);
        bytes.append(buffer.data(), *got);
    }
}

TEST(FileReader, ReadsPiecesUpToTheEnd)
{
    TestTree dir;
    struct Case {
        std::size_t size;
        std::vector<std::size_t> pieces;  // a short piece ends the file with no read after it
    };
    for (const Case& c : {Case{10, {4, 4, 2}}, Case{8, {4, 4}}, Case{3, {3}}, Case{0, {}}}) {
        std::string text;
        for (std::size_t i = 0; i < c.size; ++i)
            text += static_cast<char>('a' + i);
        WriteBytes(dir / "page.html", text);
        FileReader file(dir / "page.html");
        ASSERT_TRUE(file);
        std::string bytes;
        EXPECT_EQ(ReadPieces(file, 4, bytes), c.pieces) << c.size << " bytes";
        EXPECT_EQ(bytes, text);
    }
}

TEST(FileReader, WhatIsNoRegularFileIsNotRead)
{
    TestTree dir;
    EXPECT_FALSE(FileReader(dir / "absent.html"));
    EXPECT_FALSE(FileReader(""));
    std::filesystem::create_directory(dir / "folder.html");
    // A device fills every buffer: the look after the first piece stops it.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.html");
    for (const char* name : {"folder.html", "zero.html"}) {
        FileReader file(dir / name);
        char buffer[16];
        EXPECT_FALSE(file.Read(buffer, sizeof buffer).has_value()) << name;
    }
}

TEST(FileReader, AFifoKeepsItsBytes)
{
    TestTree dir;
    const std::string fifo = dir / "fifo.html";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A reader end held open so that the writer's open does not wait, then the bytes written.
    const int keep = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(keep, 0);
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "<title>x</title>", 16), 16);
    {
        FileReader file(fifo);
        ASSERT_TRUE(file) << "the open does not wait";
        char buffer[64];
        EXPECT_FALSE(file.Read(buffer, sizeof buffer).has_value());
    }
    char buffer[64];
    EXPECT_EQ(::read(keep, buffer, sizeof buffer), 16) << "the FIFO's bytes are all still there";
    ::close(writer);
    ::close(keep);
}

TEST(FileReader, AFileThatCannotBeReadRaisesNamingIt)
{
    TestTree dir;
    // /proc/self/mem is a regular file whose first page cannot be read, even by root.
    std::filesystem::create_symlink("/proc/self/mem", dir / "broken.html");
    FileReader file(dir / "broken.html");
    char buffer[16];
    try {
        file.Read(buffer, sizeof buffer);
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.path(), dir / "broken.html");
        EXPECT_EQ(e.action(), "Cannot read");
    }
}

}  // namespace
}  // namespace sysio
