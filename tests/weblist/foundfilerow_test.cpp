// The found-file row: size and time texts, the relative folder, and the row builder.
#include "findfile/direntry.h"
#include "findfile/filetime.h"
#include "weblist/foundfilerow.h"
#include "weblist/relativefolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace weblist;

namespace {

// Builds the packed word that ModifiedText takes apart: years since 1980, month and day in the
// upper half, hour, minute and half-seconds in the lower. 2 January 2008 13:05:08 gives 0x3822 and
// 0x68A4, so 0x382268A4. An odd second loses its last unit, so expected texts need even seconds.
std::int32_t Pack(int year, int month, int day, int hour, int minute, int second)
{
    const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    const auto time = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    // Joined as unsigned, because a year from 2044 on sets the top bit; the result is then
    // negative, and ModifiedText casts it back before shifting.
    return static_cast<std::int32_t>((date << 16) | time);
}

// Restores the current folder even when a check fails.
class CurrentFolderGuard {
public:
    // Saves the folder at construction, so a guard has to exist before the test changes the
    // current folder.
    CurrentFolderGuard() : saved_(QDir::currentPath()) {}
    ~CurrentFolderGuard() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

// A fixed locale keeps the expected texts independent of the machine's own settings.
const QLocale kBritish(QLocale::English, QLocale::UnitedKingdom);

}  // namespace

class FoundFileRowTest : public QObject {
    Q_OBJECT

private slots:
    void sizeText_data()
    {
        QTest::addColumn<quint32>("attr");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty file") << 0x20u << quint64(0) << "0KB";
        QTest::newRow("one byte") << 0x20u << quint64(1) << "1KB";
        QTest::newRow("exactly 1024") << 0x20u << quint64(1024) << "1KB";
        // 1025 / 1024 is 1, and the remainder of 1 adds another kilobyte.
        QTest::newRow("1025 rounds up") << 0x20u << quint64(1025) << "2KB";
        // 5 GiB and one byte: 5242880 whole kilobytes plus one for the remainder. A size cut to 32
        // bits would give 1048577KB instead.
        QTest::newRow("over 4 GiB") << 0x20u << quint64(5368709121ULL) << "5242881KB";
        // The directory bit is tested before the size is looked at, so the 4096 bytes don't show.
        QTest::newRow("folder") << 0x10u << quint64(4096) << "Folder";
        // 0x11 is the directory bit 0x10 with 0x01 beside it; a test for equality with 0x10 would
        // miss this folder.
        QTest::newRow("read-only folder") << 0x11u << quint64(0) << "Folder";
    }
    void sizeText()
    {
        QFETCH(quint32, attr);
        QFETCH(quint64, size);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(SizeText(attr, size)), expected);
    }

    void modifiedText_data()
    {
        QTest::addColumn<qint32>("packed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("midnight shows the date alone") << Pack(2026, 12, 15, 0, 0, 0) << "15/12/2026";
        // Two seconds is the smallest step the packed time can hold, hence the nearest neighbour
        // of the midnight case.
        QTest::newRow("two seconds past midnight") << Pack(2026, 12, 15, 0, 0, 2) << "15/12/2026 00:00:02";
        QTest::newRow("afternoon, no time zone") << Pack(2008, 1, 1, 13, 5, 8) << "01/01/2008 13:05:08";
        // A zero word unpacks to month 0 and day 0, which QDate rejects, so the text stays empty.
        QTest::newRow("no valid date") << qint32(0) << "";
    }
    void modifiedText()
    {
        QFETCH(qint32, packed);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(ModifiedText(packed, kBritish)), expected);
    }

    // ModifiedText keeps formatted dates and times per thread, keyed by the packed halves alone.
    // It has to drop them when the locale differs, or the second call here would return the
    // British text.
    void modifiedTextFollowsAChangeOfLocale()
    {
        // The same moment in another locale, then in the first one again, is written anew.
        const qint32 packed = Pack(2008, 1, 2, 13, 5, 8);
        const QLocale american(QLocale::English, QLocale::UnitedStates);
        const std::string british = ModifiedText(packed, kBritish);
        QCOMPARE(QString::fromStdString(british), QStringLiteral("02/01/2008 13:05:08"));
        QVERIFY(ModifiedText(packed, american) != british);
        QCOMPARE(ModifiedText(packed, kBritish), british);
    }

    void relativeFolder_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("posix: the folder itself") << "/site/" << "/site" << false << ".";
        QTest::newRow("posix: two levels") << "/site/docs/api/" << "/site/" << false << "docs/api";
        QTest::newRow("posix: doubled separators") << "/site//docs///api/" << "/site//" << false << "docs/api";
        // The single dot drops out and "x" is cancelled by the dot-dot, leaving /site/docs/api
        // against /site.
        QTest::newRow("posix: dot and dot-dot") << "/site/docs/./x/../api/" << "/site/." << false << "docs/api";
        QTest::newRow("posix: letter case counts") << "/Site/docs/" << "/site" << false << "../Site/docs";
        QTest::newRow("posix: sibling") << "/web/b/" << "/web/a" << false << "../b";
        QTest::newRow("windows: below, any case") << "C:\\Site\\Docs\\Api\\" << "c:\\site" << true << "Docs\\Api";
        QTest::newRow("windows: same folder") << "C:\\site\\" << "C:\\SITE\\" << true << ".";
        // No relative path leads from one drive to another, so the target comes back whole, less
        // its final separator.
        QTest::newRow("windows: other drive") << "D:\\site\\docs\\" << "C:\\site" << true << "D:\\site\\docs";
        QTest::newRow("windows: base without drive") << "C:\\site\\x\\" << "site" << true << "C:\\site\\x";
    }
    void relativeFolder()
    {
        QFETCH(QString, target);
        QFETCH(QString, base);
        QFETCH(bool, windows);
        QFETCH(QString, expected);
        // The style is passed explicitly, so the Windows rules are tested on a POSIX system too.
        const auto style = windows ? PathStyle::Windows : PathStyle::Posix;
        QCOMPARE(QString::fromStdString(RelativeFolder(target.toStdString(), base.toStdString(), style)), expected);
    }

    void rowKeepsTheReportedBytes()
    {
        const std::string name = "caf\xE9 \xFF.html";  // not valid UTF-8
        const TFoundEntry entry{name, 0x20, 1025, Pack(2026, 1, 2, 3, 4, 6)};
        const TFoundFileRow row = BuildFoundFileRow("/site/a\xE9/b/", entry, "/site", kBritish);
        // Compared as std::string, since a detour through QString would replace the bytes that are
        // not valid UTF-8.
        QCOMPARE(row.Caption, name);
        QCOMPARE(row.Folder.str(), std::string("/site/a\xE9/b/"));
        QCOMPARE(row.SizeText, std::string("2KB"));
        QCOMPARE(row.ModifiedText, std::string("02/01/2026 03:04:06"));
        QCOMPARE(row.RelativeFolder.str(), std::string("a\xE9/b"));
        QVERIFY(!row.LastWriteTime);  // no time from the search: the map reads the file's own
    }

    void rowKeepsTheSearchsLastWriteTime()
    {
        findfile::TSearchRec rec;
        rec.Name = "old.html";
        rec.Attr = 0x20;
        // The fraction is just short of a full second: the row must drop it and keep 1700000000,
        // not round up.
        rec.LastWriteTime = findfile::UnixTimeToFileTime(1700000000, 999999999);
        const TFoundFileRow row = BuildFoundFileRow("/site/", rec, "/site");
        QCOMPARE(row.LastWriteTime, std::optional<std::int64_t>(1700000000));
    }

    void onlyARegularFileIsAPage()
    {
        // The bits 0x01 and 0x02 beside 0x20 leave an entry regular, while 0x24 below shows that
        // 0x20 does not outweigh the system bit 0x04.
        for (const std::uint32_t attr : {0x20u, 0x21u, 0x22u})
            QVERIFY(BuildFoundFileRow("/site/", TFoundEntry{"a.html", attr, 1, 0}, "/site").RegularFile);
        // A FIFO, socket or device carries the system attribute; a folder its own.
        for (const std::uint32_t attr : {0x04u, 0x24u, 0x10u})
            QVERIFY(!BuildFoundFileRow("/site/", TFoundEntry{"a.html", attr, 1, 0}, "/site").RegularFile);
    }

    void rowInTheLocalFolderHasNoRelativeFolder_data()
    {
        QTest::addColumn<QString>("localFolder");
        QTest::newRow("without final separator") << "/site";
        QTest::newRow("with final separator") << "/site/";
        QTest::newRow("with doubled separator") << "/site//";
    }
    void rowInTheLocalFolderHasNoRelativeFolder()
    {
        QFETCH(QString, localFolder);
        // RelativeFolder reports the folder itself as ".", which BuildFoundFileRow turns into an
        // empty text. The folder is the same in each data row, so the builder's remembered result
        // must also depend on the local folder's text.
        const TFoundFileRow row =
            BuildFoundFileRow("/site/", TFoundEntry{"index.html", 0x20, 10, 0}, localFolder.toStdString());
        QCOMPARE(row.RelativeFolder.str(), std::string());
    }

    void relativeLocalFolderIsTakenFromTheCurrentFolder()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("site/docs")));
        // Declared after the temporary folder and so destroyed first: the current folder is
        // switched back before root is removed.
        CurrentFolderGuard guard;
        QVERIFY(QDir::setCurrent(root.path()));
        // Read back after the change, as the system may spell the path differently from
        // root.path(), for example behind a symbolic link.
        const std::string folder = QDir::currentPath().toStdString() + "/site/docs/";
        const TFoundFileRow row = BuildFoundFileRow(folder, TFoundEntry{"a.htm", 0x20, 1, 0}, "site");
        QCOMPARE(row.RelativeFolder.str(), std::string("docs"));
    }
};

// The rows need no window, so a core application is enough. The moc include below is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(FoundFileRowTest)
#include "foundfilerow_test.moc"
