// Fixtures shared by the sitemap tests: a scratch folder, file helpers, golden files with
// the build-time texts filled in, and the XML checks through xmllint.
#pragma once

#include "sitemap/buildtexts.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace sitemap::testing {

namespace fs = std::filesystem;


// Creates the folders above the file as needed and replaces old contents. Binary mode keeps CR and
// LF as given, which the byte comparisons depend on.
inline void WriteFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// Returns the bytes unchanged and throws for a file that cannot be opened, so a missing file is
// not taken for an empty one.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    // For an empty file this inserts nothing and sets the fail bit of the string stream; str()
    // still returns an empty string.
    bytes << in.rdbuf();
    return bytes.str();
}

// Seconds since 1970 of a UTC calendar moment.
inline std::int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    // tm counts years from 1900 and months from 0, so May 2020 is stored as 120 and 4.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // timegm reads the fields as UTC, so the result does not change with the time zone of the
    // machine.
    return static_cast<std::int64_t>(::timegm(&t));
}

inline void SetLastWriteTime(const std::string& path, std::int64_t unixSeconds)
{
    // The first entry is the access time, the second the modification time. Zero nanoseconds keep
    // the stamp on a whole second.
    const struct timespec times[2] = {{static_cast<time_t>(unixSeconds), 0}, {static_cast<time_t>(unixSeconds), 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + path);
}

// Changes the text in place. The search goes on behind the inserted text, so a replacement that
// contains the searched text is not replaced again: a to aa turns aba into aabaa and ends. The
// searched text must not be empty, as it would be found at each position and the loop would not
// finish.
inline void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A golden file of tests/data/sitemap with the footer's build-time texts filled in.
inline std::string Golden(const std::string& name)
{
    std::string text = ReadFile(std::string(BRINDLE_TEST_DATA) + "/sitemap/" + name);
    ReplaceAll(text, "@HOME_PAGE_URL@", std::string(HomePageUrl));
    ReplaceAll(text, "@FOOTER_CREDIT_TITLE@", std::string(FooterCreditTitle));
    ReplaceAll(text, "@FOOTER_NOTICE@", std::string(FooterNotice));
    ReplaceAll(text, "@FOOTER_SECOND_TITLE@", std::string(FooterSecondTitle));
    ReplaceAll(text, "@FOOTER_SECOND_TEXT@", std::string(FooterSecondText));
    return text;
}

// Gives just the path, for tests that hand the file itself to the code; Golden returns the
// filled-in text.
inline std::string TestDataFile(const std::string& name)
{
    return std::string(BRINDLE_TEST_DATA) + "/sitemap/" + name;
}

struct CommandResult {
    // The exit code, or -1 if the command could not be started or did not exit normally, for
    // instance when a signal ended it.
    int status;
    std::string output;  // standard output and standard error together
};

// Runs the text through the shell, so paths in it must pass through Quoted first.
inline CommandResult RunCommand(const std::string& command)
{
    CommandResult result{-1, {}};
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t n;
    // Reads to the end before waiting for the command; one that fills the pipe would otherwise
    // block and never exit.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Makes one shell word of the path. Inside single quotes just the quote itself is special: it
// closes the quoting, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
inline std::string Quoted(const std::string& path)
{
    std::string q = "'";
    for (char c : path) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

inline bool HaveXmllint()
{
    return fs::exists(BRINDLE_XMLLINT);
}

// Well-formed for libxml2's parser.
inline ::testing::AssertionResult IsWellFormedXml(const std::string& path)
{
    // A missing tool is a failure rather than a skip, so the XML checks cannot silently drop out
    // of a test run.
    if (!HaveXmllint())
        return ::testing::AssertionFailure() << "xmllint is missing: install libxml2-utils";
    // --noout suppresses the printed document, leaving just the messages, and --nonet keeps the
    // parser from fetching anything over the network.
    const auto r = RunCommand(std::string(BRINDLE_XMLLINT) + " --noout --nonet " + Quoted(path));
    if (r.status == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " is not well-formed:\n" << r.output;
}

// Validates a map or a sitemap index against a schema of tests/data/schemas. A 0.84 file is
// moved to the 0.9 namespace first: the two differ only there.
#define EXPECT_VALID_AGAINST(path, schemaName)                                                      \
    do {                                                                                            \
        const std::string schema = std::string(BRINDLE_SCHEMAS) + "/" + (schemaName);               \
        if (!std::filesystem::exists(schema)) {                                                     \
            FAIL() << "no schema at " << schema;                                                    \
        }                                                                                           \
        EXPECT_TRUE(::sitemap::testing::IsValidAgainst(path, schema));                              \
    } while (false)

// For maps with a urlset root; an index has another root element and needs the siteindex schema.
// The macro may reach FAIL(), which returns from the function, so it can be used only in functions
// returning void.
#define EXPECT_VALID_SITEMAP(path) EXPECT_VALID_AGAINST(path, "sitemap-0.9.xsd")

inline ::testing::AssertionResult IsValidAgainst(const std::string& path, const std::string& schema)
{
    if (!HaveXmllint())
        return ::testing::AssertionFailure() << "xmllint is missing: install libxml2-utils";
    std::string text = ReadFile(path);
    ReplaceAll(text, "http://www.google.com/schemas/sitemap/0.84/siteindex.xsd",
               "http://www.sitemaps.org/schemas/sitemap/0.9/siteindex.xsd");
    ReplaceAll(text, "http://www.google.com/schemas/sitemap/0.84/sitemap.xsd",
               "http://www.sitemaps.org/schemas/sitemap/0.9/sitemap.xsd");
    ReplaceAll(text, "http://www.google.com/schemas/sitemap/0.84", "http://www.sitemaps.org/schemas/sitemap/0.9");
    // The changed text goes into a copy beside the map, which leaves the file under test as it
    // was.
    const std::string copy = path + ".checked.xml";
    WriteFile(copy, text);
    const auto r = RunCommand(std::string(BRINDLE_XMLLINT) + " --noout --nonet --schema " + Quoted(schema) + " " +
                              Quoted(copy));
    // Removed before the result is looked at, so the copy is gone on failure too and does not show
    // up in later folder listings.
    std::remove(copy.c_str());
    if (r.status == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " does not validate against " << schema << ":\n" << r.output;
}

}  // namespace sitemap::testing
