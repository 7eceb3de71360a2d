/*
 * Runs the find command of brindle-cli as a child process on small folder trees and compares its
 * standard output, standard error and exit status with what is expected. The FindCommand fixture
 * holds the tree, and two table-driven suites build on it: one for options, one for command lines
 * that must be refused. WithRoot puts the tree's real path into arguments, and Lines takes it off
 * the output again, so the tables hold short names. Output usually comes through pipes by RunCli;
 * OnTerminal gives the program a pseudo-terminal instead, for behaviour that depends on one. The
 * interrupt test drives CliProcess itself, since it must send a signal while the search is still
 * running.
 */
#include "tests/cli/cli_process.h"

#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <fstream>
#include <regex>
#include <thread>
#include <sys/stat.h>

namespace {

using testsupport::CliResult;
using testsupport::RunCli;
using testsupport::TestTree;

// Lines of output with the tree's root taken off, so expectations read short.
std::vector<std::string> Lines(const std::string& out, const std::string& root, char end = '\n')
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t stop = out.find(end, start);
        // A last piece without an end mark still counts as a line, and start then passes the size
        // and ends the loop. So "a\nb" gives two lines and "a\n" gives one, with no empty line
        // after it.
        if (stop == std::string::npos)
            stop = out.size();
        std::string line = out.substr(start, stop - start);
        // Only a leading root is removed, so an entry printed with some other prefix stays whole
        // and fails the comparison. An empty root leaves the lines as they are.
        if (line.starts_with(root))
            line.erase(0, root.size());
        lines.push_back(line);
        start = stop + 1;
    }
    return lines;
}

// ROOT in an argument stands for the tree's root folder (which ends with "/").
std::vector<std::string> WithRoot(std::vector<std::string> args, const std::string& root)
{
    // The search starts again from the front after each replacement, so root must not itself
    // contain "ROOT", or the loop would not end. With root "/tmp/t/", ">ROOTblog" becomes
    // ">/tmp/t/blog".
    for (auto& a : args)
        for (std::size_t at; (at = a.find("ROOT")) != std::string::npos;)
            a.replace(at, 4, root);
    return args;
}

// GoogleTest makes a new fixture for each test, so files that one test adds to the tree are not
// seen by another. The tree member is built before the constructor's body runs, which is why
// old.htm can be stamped there.
class FindCommand : public testing::Test {
protected:
    FindCommand()
    {
        // tm_year counts from 1900, so 101 is 2001, and tm_mon stays 0 for January. A tm_isdst of
        // -1 lets mktime work out daylight saving. Local time is used because the date options in
        // the cases are written without a zone.
        std::tm local{};  // 2001-01-01 06:00 local time
        local.tm_year = 101;
        local.tm_mday = 1;
        local.tm_hour = 6;
        local.tm_isdst = -1;
        const std::time_t stamp = std::mktime(&local);
        // The first entry is the access time and the second the modification time. The other files
        // keep the time of their creation, so old.htm alone falls before the 2005 dates in the
        // cases.
        const timespec old[2] = {{stamp, 0}, {stamp, 0}};
        ::utimensat(AT_FDCWD, tree.PathOf("blog/old.htm").c_str(), old, 0);
    }

    // Names and contents are chosen for the option cases. The phrase "sitemap generator" stands as
    // whole words in index.htm but runs on into an "s" in about.html, which also differs in letter
    // case. The sizes 3 (old.htm), 4 (post.htm) and 3000 (contact.php) sit at the edges of the
    // size range case. By default the .css and .png files are not reported, which leaves six.
    TestTree tree{{{"index.htm", "a sitemap generator for you"},
                   {"about.html", "Sitemap Generators"},
                   {"contact.php", std::string(3000, 'x')},
                   {"style.css"},
                   {"img/logo.png"},
                   {"blog/post.htm", "more"},
                   {"blog/old.htm", "old"},
                   {".hidden/h.htm"}}};
};

TEST_F(FindCommand, PrintsEachReportedEntryAndASummary)
{
    // The order of the list is checked for --threaded alone; both modes must end with status 0 and
    // a well-formed summary.
    for (const char* mode : {"--no-subfolders", "--threaded"}) {
        SCOPED_TRACE(mode);
        const CliResult r = RunCli({"find", mode, tree.Root()});
        EXPECT_EQ(r.status, 0);
        if (std::string(mode) == "--threaded") {
            EXPECT_EQ(Lines(r.out, tree.Root()), (std::vector<std::string>{"contact.php", "about.html", "index.htm",
                                                                           ".hidden/h.htm", "blog/old.htm",
                                                                           "blog/post.htm"}));
        }
        // regex_match has to cover the whole text, so the summary must be all there is on standard
        // error. A status line drawn into a pipe would fail here.
        const std::regex summary(R"(\d+ folder\(s\) searched and \d+ file\(s\) found - \d+\.\d{3} second\(s\)\n)");
        EXPECT_TRUE(std::regex_match(r.err, summary)) << r.err;
    }
    const CliResult quiet = RunCli({"find", "--quiet", tree.Root()});
    EXPECT_EQ(quiet.err, "");
    // The four folders are the root, img, blog and .hidden: a folder counts even when nothing in
    // it is reported, as with img.
    EXPECT_TRUE(RunCli({"find", tree.Root()}).err.starts_with("4 folder(s) searched and 6 file(s) found - "));
}

// One command line and the exact list it must print, in order. The label becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct OptionCase {
    const char* label;
    std::vector<std::string> args;
    std::vector<std::string> lines;
};

class FindOptionsMap : public FindCommand, public testing::WithParamInterface<OptionCase> {};

TEST_P(FindOptionsMap, OntoTheCriteriaInBothModes)
{
    const auto args = WithRoot(GetParam().args, tree.Root());
    // The same list in the same order is expected with and without --threaded, so a case cannot
    // pass by matching one mode alone.
    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        std::vector<std::string> all = {"find", "--quiet"};
        if (threaded)
            all.push_back("--threaded");
        all.insert(all.end(), args.begin(), args.end());
        const CliResult r = RunCli(all);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(r.out, tree.Root()), GetParam().lines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindOptionsMap,
    testing::Values(
        OptionCase{"NoSubfolders", {"--no-subfolders", "ROOT"}, {"contact.php", "about.html", "index.htm"}},
        OptionCase{"SignOverridesSubfolders", {"--no-subfolders", ">ROOTblog"}, {"blog/old.htm", "blog/post.htm"}},
        OptionCase{"MinLevel", {"--min-level", "2", "ROOT"}, {".hidden/h.htm", "blog/old.htm", "blog/post.htm"}},
        OptionCase{"MaxLevel", {"--max-level", "1", "<ROOTblog", "ROOTimg"}, {"blog/old.htm", "blog/post.htm"}},
        OptionCase{"Masks", {"--masks", "*.css; *.PNG", "ROOT"}, {"style.css", "img/logo.png"}},
        OptionCase{"Include", {"--include", "ROOTimg/*.png", "--no-subfolders", "ROOT"},
                   {"img/logo.png", "contact.php", "about.html", "index.htm"}},
        OptionCase{"Exclude", {"--exclude", "*.php", "--exclude", "blog/", "ROOT"},
                   {"about.html", "index.htm", ".hidden/h.htm"}},
        OptionCase{"SkipFolder", {"--skip-folder", "ROOTblog", "--skip-folder", "ROOT.hidden/", "ROOT"},
                   {"contact.php", "about.html", "index.htm"}},
        OptionCase{"DirectoryAttribute", {"--attributes", "directory", "--masks", "*", "ROOT"},
                   {"blog", "img"}},  // .hidden is hidden as well
        OptionCase{"ExactAttributes", {"--attributes", "archive,hidden", "--exact-attributes", "--masks", "*", "ROOT"},
                   {}},
        OptionCase{"SizeRange", {"--min-size", "4", "--max-size", "2999", "ROOT"}, {"about.html", "index.htm",
                                                                                    "blog/post.htm"}},
        OptionCase{"Phrase", {"--phrase", "sitemap generator", "ROOT"}, {"about.html", "index.htm"}},
        OptionCase{"WholeWord", {"--phrase", "sitemap generator", "--whole-word", "ROOT"}, {"index.htm"}},
        OptionCase{"CaseSensitive", {"--phrase", "Sitemap", "--case-sensitive", "ROOT"}, {"about.html"}},
        OptionCase{"ModifiedBefore", {"--modified-before", "2005-06-30", "ROOT"}, {"blog/old.htm"}},
        OptionCase{"ModifiedAfterDateAndTime", {"--modified-after", "2005-06-30T12:00", "ROOTblog"},
                   {"blog/post.htm"}},
        // old.htm is stamped 2001-01-01T06:00 local time: midnight is a moment, not its whole day.
        OptionCase{"MidnightIsAMomentBefore", {"--modified-before", "2001-01-01T00:00", "ROOTblog"}, {}},
        OptionCase{"MidnightIsAMomentAfter", {"--modified-after", "2001-01-02T00:00", "ROOTblog"},
                   {"blog/post.htm"}},
        OptionCase{"MomentBeforeIsInclusive", {"--modified-before", "2001-01-01T06:00", "ROOTblog"},
                   {"blog/old.htm"}},
        OptionCase{"DateAloneIsItsWholeDay", {"--modified-before", "2001-01-01", "ROOTblog"}, {"blog/old.htm"}},
        // A repeatable option takes one value each time, so locations may follow it.
        OptionCase{"LocationsAfterExclude", {"--exclude", "old.htm", "ROOTblog", "--masks", "*.htm;*.png", "ROOTimg"},
                   {"blog/post.htm", "img/logo.png"}},
        OptionCase{"LocationAfterSkipFolder", {"ROOTblog", "--skip-folder", "ROOTblog", "ROOTimg", "--masks", "*.png"},
                   {"img/logo.png"}},
        OptionCase{"LocationBetweenIncludeAndOption", {"--include", "ROOTimg/*.png", "ROOTblog", "--max-level", "1"},
                   {"img/logo.png", "blog/old.htm", "blog/post.htm"}}),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.label); });

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OptionCase. Without it a failing case would be shown as raw bytes instead of its label.
void PrintTo(const OptionCase& c, std::ostream* os)
{
    *os << c.label;
}

// A command line that must be refused. Status 2 stands for a command line that is wrong in itself,
// status 1 for a location that cannot be searched. The message may contain ROOT, as the arguments
// may.
struct ErrorCase {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string message;  // a part of the first line on standard error
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.label;
}

class FindErrors : public FindCommand, public testing::WithParamInterface<ErrorCase> {};

TEST_P(FindErrors, ExitWithAStatusAndOneMessage)
{
    const CliResult r = RunCli(WithRoot(GetParam().args, tree.Root()));
    EXPECT_EQ(r.status, GetParam().status);
    // Nothing may be listed even when a good location comes before the bad one, as in
    // MissingLocation, so the locations have to be checked before any output is written.
    EXPECT_EQ(r.out, "");
    // WithRoot works on a list, so the message goes in as a list of one and comes back as its
    // first element.
    EXPECT_NE(r.err.find(WithRoot({GetParam().message}, tree.Root())[0]), std::string::npos) << r.err;
    if (GetParam().status == 2) {
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
}

// The range cases sit just outside a limit: 65536 is one more than 16 bits hold, 4294967296 one
// more than 32 bits hold, and 2023 has no 29 February. In SemicolonIsPartOfTheName both blog and
// img exist, so splitting the argument at the ";" would find two good folders and the case would
// fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindErrors,
    testing::Values(ErrorCase{"MissingLocation", {"find", "ROOT", "ROOTnothing"}, 1, "ROOTnothing"},
                    ErrorCase{"FileAsLocation", {"find", "ROOTstyle.css"}, 1, "ROOTstyle.css': not a folder"},
                    ErrorCase{"EmptyLocation", {"find", ""}, 1, "cannot search '': no folder named"},
                    // As "<$DIR" gives with DIR empty: not the current folder.
                    ErrorCase{"SignAlone", {"find", "ROOT", "<"}, 1, "cannot search '<': no folder named"},
                    ErrorCase{"OtherSignAlone", {"find", ">"}, 1, "cannot search '>': no folder named"},
                    ErrorCase{"SemicolonIsPartOfTheName", {"find", "ROOTblog;ROOTimg"}, 1, "ROOTblog;ROOTimg'"},
                    ErrorCase{"NoLocation", {"find"}, 2, "LOCATION is required"},
                    ErrorCase{"UnknownOption", {"find", "--colour", "ROOT"}, 2, "--colour"},
                    ErrorCase{"LevelNotANumber", {"find", "--min-level", "two", "ROOT"}, 2, "--min-level"},
                    ErrorCase{"LevelOutOfRange", {"find", "--max-level", "65536", "ROOT"}, 2, "--max-level"},
                    ErrorCase{"NegativeSize", {"find", "--min-size", "-1", "ROOT"}, 2, "--min-size"},
                    ErrorCase{"SizeOutOfRange", {"find", "--max-size", "4294967296", "ROOT"}, 2, "--max-size"},
                    ErrorCase{"NoSuchDay", {"find", "--created-after", "2023-02-29", "ROOT"}, 2, "2023-02-29"},
                    ErrorCase{"NoSuchHour", {"find", "--accessed-before", "24:00", "ROOT"}, 2, "24:00"},
                    ErrorCase{"DateWithSpace", {"find", "--modified-after", "2023-01-01 10:00", "ROOT"}, 2,
                              "--modified-after"},
                    ErrorCase{"UnknownAttribute", {"find", "--attributes", "archive,shiny", "ROOT"}, 2, "shiny"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.label); });

TEST_F(FindCommand, NulEndsEachEntryWithMinusZero)
{
    // The line feed in this name is what makes the NUL necessary: split at line ends, the entry
    // would come apart as "blog/two" and "lines.htm".
    tree.Add("blog/two\nlines.htm");
    const CliResult r = RunCli({"find", "-0", "--quiet", tree.Root() + "blog"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Lines(r.out, tree.Root(), '\0'),
              (std::vector<std::string>{"blog/old.htm", "blog/post.htm", "blog/two\nlines.htm"}));
}

TEST_F(FindCommand, SpecialEntriesNeitherBlockNorLoop)
{
    // Opening a pipe for reading waits until someone opens it for writing, and nobody does here. A
    // search that opened pipe.htm for its text would hang the test.
    ASSERT_EQ(::mkfifo(tree.PathOf("blog/pipe.htm").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("gone.htm", tree.PathOf("blog/dead.htm").c_str()), 0);
    // This link leads back to the folder that holds it, so a walk that followed it would list the
    // files of blog again under blog/loop/.
    ASSERT_EQ(::symlink("../blog", tree.PathOf("blog/loop").c_str()), 0);
    for (const char* mode : {"--no-subfolders", "--threaded"}) {
        SCOPED_TRACE(mode);
        // "--no-subfolders" applies to the signless location only; ">" keeps the walk going.
        const CliResult all = RunCli({"find", "--quiet", mode, ">" + tree.Root() + "blog"});
        EXPECT_EQ(all.status, 0);
        EXPECT_EQ(Lines(all.out, tree.Root()), (std::vector<std::string>{"blog/dead.htm", "blog/old.htm",
                                                                         "blog/pipe.htm", "blog/post.htm"}));
        // Both "old" and "more" contain an "o". The pipe and the dead link, listed above by name,
        // drop out once text is looked for, and that is no error: the status stays 0.
        const CliResult text = RunCli({"find", "--quiet", mode, "--phrase", "o", ">" + tree.Root() + "blog"});
        EXPECT_EQ(text.status, 0);
        EXPECT_EQ(Lines(text.out, tree.Root()), (std::vector<std::string>{"blog/old.htm", "blog/post.htm"}));
    }
}

TEST_F(FindCommand, EachLocationIsAFolderOfItsOwn)
{
    // Two folders whose names differ only in letter case, and one whose name holds a ";".
    tree.Add("Blog/upper.htm");
    // Together with blog and img, a name split at the ";" would point to folders that do not exist
    // here. The expected list follows the order of the arguments, not that of the alphabet.
    tree.Add("a;b/semi.htm");
    const CliResult r = RunCli({"find", "--quiet", "--no-subfolders", tree.Root() + "Blog", tree.Root() + "blog",
                                tree.Root() + "a;b"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out, tree.Root()),
              (std::vector<std::string>{"Blog/upper.htm", "blog/old.htm", "blog/post.htm", "a;b/semi.htm"}));
}

TEST_F(FindCommand, UnreadableFolderAndFileAreReportedAndTheRestSearched)
{
    tree.Add("locked/secret.htm");
    tree.Add("blog/private.htm", "more words");
    // Root is normally not held back by permission bits, so the locked entries would be read after
    // all. The program then runs as another user, and the test is skipped when setpriv is not
    // there to do it.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot && ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "running as root without setpriv to become another user";
    // The other user must be able to reach the tree and read what is not locked.
    for (const char* path : {"", "blog", "img", ".hidden"})
        ::chmod(tree.PathOf(path).c_str(), 0755);
    for (const char* path : {"index.htm", "about.html", "contact.php", "blog/post.htm", "blog/old.htm"})
        ::chmod(tree.PathOf(path).c_str(), 0644);
    ::chmod(tree.PathOf("locked").c_str(), 0);
    ::chmod(tree.PathOf("blog/private.htm").c_str(), 0);

    for (const char* mode : {"--no-subfolders", "--threaded"}) {
        SCOPED_TRACE(mode);
        // ">" keeps the walk going below the top folder whatever the mode's first option says.
        const CliResult r = RunCli({"find", mode, "--phrase", "o", ">" + tree.Root()}, asRoot);
        // Status 1 reports that something could not be read, though matches were found and
        // printed.
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(Lines(r.out, tree.Root()), (std::vector<std::string>{"about.html", "index.htm", "blog/old.htm",
                                                                       "blog/post.htm"}));
        const std::vector<std::string> errors = Lines(r.err, "");
        // Two errors and the summary, in that order. private.htm is an error only because --phrase
        // needs its contents.
        ASSERT_EQ(errors.size(), 3u) << r.err;
        EXPECT_EQ(errors[0], "brindle-cli find: cannot read '" + tree.Root() + "blog/private.htm': Permission denied");
        EXPECT_EQ(errors[1], "brindle-cli find: cannot read '" + tree.Root() + "locked': Permission denied");
        // The locked folder is counted as well: the root, blog, img, .hidden and locked make five.
        EXPECT_TRUE(errors[2].starts_with("5 folder(s) searched and 4 file(s) found - ")) << r.err;
    }
}

// What a terminal shows of each line written to it: the text after its last carriage return,
// with the "wipe to the end of the line" sequences taken out.
std::vector<std::string> ShownLines(const std::string& written)
{
    std::vector<std::string> shown;
    for (std::string line : Lines(written, "")) {
        // Without a carriage return nothing is erased; otherwise all goes up to and including the
        // last one. "3 folder(s)\r\033[K/t/a.htm" comes out as "/t/a.htm".
        line.erase(0, line.rfind('\r') == std::string::npos ? 0 : line.rfind('\r') + 1);
        for (std::size_t at; (at = line.find("\033[K")) != std::string::npos;)
            line.erase(at, 3);
        // A line that held nothing but a wiped status is dropped, so the callers can count real
        // lines.
        if (!line.empty())
            shown.push_back(line);
    }
    return shown;
}

// Runs brindle-cli with standard output and error on one terminal (a pseudo-terminal in raw
// mode, so that line ends come back as written): what was written there, and the exit status.
CliResult OnTerminal(std::vector<std::string> args)
{
    // The status is -1 until the program has been started and waited for, so a failure to open the
    // terminal or start the program shows up in the callers' check for 0.
    CliResult result;
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return result;
    // In its usual mode a terminal turns "\n" into "\r\n". ShownLines keeps what follows the last
    // "\r", so it would then find nothing left of any line.
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    args.insert(args.begin(), BRINDLE_CLI);
    // These pointers lead into the strings of args, so they are gathered after the program's path
    // has been inserted, and args must not change until the program is started.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, slave, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(slave);
    if (spawned == 0) {
        char buffer[4096];
        // The read fails only when no descriptor of the slave side is left open, which is why this
        // process closes its own copy first. Reading comes before waitpid because a program with
        // much to write would block on a full terminal buffer and never exit.
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            result.out.append(buffer, static_cast<std::size_t>(n));  // ends with EIO once the program is gone
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ::close(master);
    return result;
}

TEST_F(FindCommand, StatusLineNeverGarblesTheListOnOneTerminal)
{
    // Many names are needed so that the status line and the list have a chance to get in each
    // other's way.
    for (int i = 0; i < 200; ++i)
        tree.Add("many/p" + std::to_string(i) + ".htm");
    const CliResult r = OnTerminal({"find", tree.Root()});
    const std::string& written = r.out;
    ASSERT_EQ(r.status, 0) << written;
    // The comma tells the running status from the summary, which reads "folder(s) searched".
    EXPECT_NE(written.find(" folder(s), "), std::string::npos) << "the status line was drawn";

    const std::vector<std::string> shown = ShownLines(written);
    // 200 files added here, the fixture's six and the summary make 207. A name glued to a status
    // line, or split by one, would change the count or fail the check on its start below.
    ASSERT_EQ(shown.size(), 207u) << written;
    for (std::size_t i = 0; i + 1 < shown.size(); ++i)
        EXPECT_TRUE(shown[i].starts_with(tree.Root())) << shown[i];
    EXPECT_TRUE(shown.back().starts_with("5 folder(s) searched and 206 file(s) found - ")) << shown.back();
}

// A terminal is shown the names with their control bytes escaped; a pipe, and -0 anywhere, get
// them byte for byte.
TEST_F(FindCommand, NamesOnATerminalShowTheirControlBytes)
{
    // A hexadecimal escape in a literal takes all the hex digits that follow it. It ends here
    // because "]" and "." are none; a letter from a to f in their place would become part of the
    // byte.
    tree.Add("odd/a\x1b]0;pwned\x07.htm");
    tree.Add("odd/two\nlines.htm");
    tree.Add("odd/back\\slash.htm");
    const std::string odd = tree.Root() + "odd";
    // This test is about how names are written, so the order of the search is taken out by
    // sorting. The expected lists must therefore be in sorted order themselves.
    const auto sorted = [](std::vector<std::string> lines) {
        std::sort(lines.begin(), lines.end());
        return lines;
    };

    const CliResult terminal = OnTerminal({"find", "--quiet", odd});
    ASSERT_EQ(terminal.status, 0) << terminal.out;
    // The backslash is doubled too, so a line feed shown as \n cannot be confused with a name that
    // really holds a backslash and an "n". With the line feed escaped, splitting at line ends
    // gives one line for each name.
    EXPECT_EQ(sorted(Lines(terminal.out, tree.Root())),
              (std::vector<std::string>{"odd/a\\x1b]0;pwned\\x07.htm", "odd/back\\\\slash.htm",
                                        "odd/two\\nlines.htm"}));

    const std::vector<std::string> raw = {"odd/a\x1b]0;pwned\x07.htm", "odd/back\\slash.htm", "odd/two\nlines.htm"};
    const CliResult nul = OnTerminal({"find", "--quiet", "-0", odd});
    ASSERT_EQ(nul.status, 0) << nul.out;
    EXPECT_EQ(sorted(Lines(nul.out, tree.Root(), '\0')), raw);
    const CliResult piped = RunCli({"find", "--quiet", odd});
    ASSERT_EQ(piped.status, 0) << piped.err;
    // One of the names holds a line feed, so the piped output cannot be split into entries; each
    // name is looked for in the whole text, with its root and line end.
    for (const std::string& name : raw)
        EXPECT_NE(piped.out.find(tree.Root() + name + "\n"), std::string::npos) << name;
}

// Whether the process still has a signal waiting to be taken (its shared pending set).
bool SignalPending(pid_t pid)
{
    // A signal sent with kill to a process goes into its shared set, which Linux shows as a
    // hexadecimal mask after "ShdPnd:", seven characters long. The inner search skips the blanks,
    // the outer one looks for a digit other than 0: with SIGINT waiting the mask ends in 2 and the
    // answer is true, and with zeros alone it is false.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("ShdPnd:"))
            return line.find_first_not_of("0", line.find_first_not_of(" \t", 7)) != std::string::npos;
    // A process whose status cannot be read counts as having nothing pending, so a loop that waits
    // on this ends.
    return false;
}

TEST(FindInterrupt, CtrlCTermAndHangupStopTheSearchCleanly)
{
    // Enough output to fill the pipe, so the search waits on it until the signal is taken.
    TestTree tree;
    // 3000 names of more than 150 characters come to over 450,000 bytes, far beyond the 64 KiB a
    // Linux pipe normally holds.
    const std::string longName(150, 'p');
    for (int i = 0; i < 3000; ++i)
        tree.Add(std::to_string(i) + longName + ".htm");
    const std::pair<int, const char*> runs[] = {
        {SIGINT, "--no-subfolders"}, {SIGINT, "--threaded"}, {SIGTERM, "--threaded"}, {SIGHUP, "--no-subfolders"}};
    for (const auto& [signal, mode] : runs) {
        SCOPED_TRACE(std::string(strsignal(signal)) + " " + mode);
        testsupport::CliProcess cli({"find", mode, tree.Root()});
        // After this one byte nothing more is read until the signal has been taken, so the program
        // stays blocked on the full pipe and cannot finish its list first.
        const std::string first = cli.ReadOutput(1);  // the search runs: the signals are watched now
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(::kill(cli.Pid(), signal), 0);
        // Finish empties the pipe and so lets the search run on. Called while the signal was still
        // pending, it might let the whole list through before the search was told to stop.
        while (SignalPending(cli.Pid()))
            std::this_thread::yield();
        // The byte already read is handed back, so that the output starts with a whole path and
        // Lines can take the root off it.
        const CliResult r = cli.Finish(first);
        // This is 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP.
        EXPECT_EQ(r.status, 128 + signal);
        EXPECT_TRUE(r.err.starts_with("Search cancelled - 1 folder(s) searched and ")) << r.err;
        // Fewer lines than files shows that the search really stopped early; the last line may be
        // cut short and still counts as one.
        EXPECT_LT(Lines(r.out, tree.Root()).size(), 3000u);
    }
}

}  // namespace
