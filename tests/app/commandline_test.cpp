// The desktop program's command line as a person at a terminal meets it: --version and --help
// answer without a display, a wrong command line is refused, and FOLDER becomes the folder the
// window starts with (a file standing for its folder).
#include "generated/brindleversion.h"
#include "app/commandline.h"
#include "app/localfolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "tests/app/windowtestsupport.h"

namespace {

struct Outcome {
    int status = -1;  // -1 when the program crashed or did not end
    QString out;
    QString err;
};

// Runs a built program. Without a display, every way to reach a window system is taken away, as
// in a terminal over ssh; with one, the offscreen platform stands in.
Outcome Run(const QString& program, const QStringList& arguments, bool display)
{
    // Starts from the full environment, so that the program still finds its libraries and home
    // folder; just the display variables differ.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, or a value set for the test run itself would give the program a
    // platform in the case without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    if (display)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Outcome outcome;
    // Also false when the program could not be started. Either way the outcome keeps status -1 and
    // empty texts. After kill() the second wait lets the process end before its QProcess is
    // destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    outcome.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
    // An exit code means something only after a normal exit; a crash leaves -1 but keeps the
    // output read above.
    if (process.exitStatus() == QProcess::NormalExit)
        outcome.status = process.exitCode();
    return outcome;
}

const QString Gui = QStringLiteral(BRINDLE_GUI);
const QString Cli = QStringLiteral(BRINDLE_CLI);

// Parses inside the test process, without starting the program. The first list entry takes the
// place of the program name, which parse() skips. Unlike process(), parse() does not exit on a
// wrong option, so the test goes on to StartFolderOf.
TStartFolder StartFolderFor(const QStringList& arguments)
{
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.parse(QStringList{QStringLiteral("brindle")} + arguments);
    return StartFolderOf(parser);
}

}  // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void versionIsTheProjectVersion_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        const QString version = QString::fromUtf8(BrindleVersion);
        QTest::newRow("brindle --version") << Gui << "--version" << "brindle " + version + "\n";
        QTest::newRow("brindle -v") << Gui << "-v" << "brindle " + version + "\n";
        QTest::newRow("brindle-cli --version") << Cli << "--version" << "brindle-cli " + version + "\n";
    }
    void versionIsTheProjectVersion()
    {
        QFETCH(QString, program);
        QFETCH(QString, option);
        QFETCH(QString, expected);
        // Guards the expected texts themselves, which are built from the same constant: 1.20.3
        // passes, 1.2 and 1.2.3-rc do not.
        QVERIFY(QString::fromUtf8(BrindleVersion).contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))));
        const Outcome outcome = Run(program, {option}, false);
        // Compared first, so that a failing run shows its error text rather than just a wrong
        // status.
        QCOMPARE(outcome.err, QString());
        QCOMPARE(outcome.out, expected);
        QCOMPARE(outcome.status, 0);
    }

    void helpSaysWhatItIsAndWhereTheFilesAre_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("-h") << QStringList{"-h"};
        // Qt's own options do not get in the way of the help.
        QTest::newRow("beside a Qt option") << QStringList{"-platform", "xcb", "--help"};
    }
    void helpSaysWhatItIsAndWhereTheFilesAre()
    {
        QFETCH(QStringList, arguments);
        // With no display to connect to, a program that set up its window system first would fail,
        // so status 0 needs the help to be answered before that.
        const Outcome outcome = Run(Gui, arguments, false);
        QCOMPARE(outcome.status, 0);
        // Each part must stand unbroken in the output, since a line wrapped inside it would not
        // match. The part doubles as the failure message and so names what is absent.
        for (const char* part : {"Usage: ", "[options] [FOLDER]", "site maps from a local copy of a web site",
                                 "--version", "$BRINDLE_HOME", "$XDG_CONFIG_HOME/brindle", "~/.config/brindle"})
            QVERIFY2(outcome.out.contains(QLatin1String(part)), part);
    }

    void wrongCommandLineIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("two folders") << QStringList{"/tmp", "/srv"} << "one folder at most";
        QTest::newRow("unknown option") << QStringList{"--colour"} << "Unknown option 'colour'";
    }
    void wrongCommandLineIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Run with a platform available, so that the refusal comes from the command line and not
        // from a display that cannot be reached.
        const Outcome outcome = Run(Gui, arguments, true);
        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
        QCOMPARE(outcome.out, QString());
    }

    void folderArgumentNamesTheStartFolder_data()
    {
        QTest::addColumn<QString>("given");     // relative to a scratch site; "" for none
        QTest::addColumn<QString>("expected");  // relative to the same site; "" for none
        QTest::newRow("none") << "" << "";
        QTest::newRow("a folder") << "site/docs" << "site/docs";
        QTest::newRow("a folder with a slash") << "site/docs/" << "site/docs";
        QTest::newRow("a file stands for its folder") << "site/docs/a.html" << "site/docs";
        // "site/docs/.." leads back to "site", and the final "." adds nothing.
        QTest::newRow("dots are cleaned away") << "site/docs/../." << "site";
        // Nothing on disk tells whether this is a file or a folder; the path must come back
        // unchanged, without an error.
        QTest::newRow("a folder not made yet") << "site/new" << "site/new";
    }
    void folderArgumentNamesTheStartFolder()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QTemporaryDir scratch;
        QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("site/docs")));
        WriteFile(scratch.filePath(QStringLiteral("site/docs/a.html")), "<title>A</title>\n");
        // An empty cell means no argument at all, not the scratch folder. filePath() only joins
        // the names, so trailing slashes and dots reach the code under test as written.
        const QStringList arguments = given.isEmpty() ? QStringList() : QStringList{scratch.filePath(given)};
        const TStartFolder start = StartFolderFor(arguments);
        QCOMPARE(start.error, QString());
        QCOMPARE(start.folder, expected.isEmpty() ? QString() : scratch.filePath(expected));
    }

    void relativeFolderIsTakenFromTheCurrentFolder()
    {
        QCOMPARE(LocalFolderOf(QStringLiteral(".")), QDir::currentPath());
        // "sub" need not exist: the name is just joined to the current folder.
        QCOMPARE(LocalFolderOf(QStringLiteral("sub")), QDir::current().filePath(QStringLiteral("sub")));
    }
};

// A QCoreApplication is enough here, as the windowed program runs as a child process; the test
// itself needs no display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "commandline_test.moc"
