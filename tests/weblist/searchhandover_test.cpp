// The pieces behind a threaded search's hand-over: batches of rows, the summary text, and
// the engine's way to the main thread over Qt's event loop.
#include "weblist/qtmainthread.h"
#include "weblist/rowhandover.h"
#include "weblist/searchsummary.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <thread>

using weblist::TFoundFileRow;
using weblist::TRowHandOver;

class SearchHandOverTest : public QObject {
    Q_OBJECT

private slots:
    void batchesKeepReportOrderWithOneCallEach();
    void summaryText_data();
    void summaryText();
    void runAndWaitRunsOnTheMainThread();
    void waitEndsWhenAThreadEndsSilently();
};

void SearchHandOverTest::batchesKeepReportOrderWithOneCallEach()
{
    TRowHandOver handOver;
    handOver.Reset();
    int calls = 0;
    if (handOver.AddFolder("/site/"))
        ++calls;
    const int total = 2 * int(TRowHandOver::kBatchRows) + 5;
    for (int i = 0; i < total; ++i) {
        if (handOver.AddRow(TFoundFileRow{std::to_string(i), "/site/", "1KB", "", ""}))
            ++calls;
        if (i == int(TRowHandOver::kBatchRows) + 10)
            handOver.AddFolder("/site/sub/");
    }
    // One call is on its way; nothing more is asked for until it has taken its batch.
    QCOMPARE(calls, 1);
    weblist::TReportBatch batch = handOver.Take();
    QCOMPARE(batch.Rows.size(), std::size_t(total));
    for (int i = 0; i < total; ++i)
        QCOMPARE(batch.Rows[std::size_t(i)].Caption, std::to_string(i));
    QVERIFY(batch.FolderChanged);
    QCOMPARE(batch.LastFolder, std::string("/site/sub/"));
    QCOMPARE(batch.FolderCount, 2);

    // Taken: the next full batch asks for one call again; the folder is not shown twice.
    for (std::size_t i = 0; i < TRowHandOver::kBatchRows; ++i)
        if (handOver.AddRow(TFoundFileRow{}))
            ++calls;
    QCOMPARE(calls, 2);
    batch = handOver.Take();
    QVERIFY(!batch.FolderChanged);
    QCOMPARE(batch.FolderCount, 2);
    QCOMPARE(batch.Rows.size(), TRowHandOver::kBatchRows);
}

void SearchHandOverTest::summaryText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("now");
    QTest::addColumn<QString>("expected");
    QTest::newRow("point") << QLocale(QLocale::C) << 1000u << 3500u
                           << "7 folder(s) searched and 10 file(s) found - 2.500 second(s)";
    QTest::newRow("comma") << QLocale(QLocale::German) << 0u << 1234567u
                           << "7 folder(s) searched and 10 file(s) found - 1234,567 second(s)";
    QTest::newRow("tick count wraps") << QLocale(QLocale::C) << 0xFFFFFF00u << 0x00000100u
                                      << "7 folder(s) searched and 10 file(s) found - 0.512 second(s)";
}

void SearchHandOverTest::summaryText()
{
    QFETCH(QLocale, locale);
    QFETCH(quint32, start);
    QFETCH(quint32, now);
    QFETCH(QString, expected);
    QCOMPARE(weblist::SearchSummary(7, 10, start, now, locale), expected);
}

void SearchHandOverTest::runAndWaitRunsOnTheMainThread()
{
    weblist::TQtMainThread mainThread;
    QThread* mainQThread = QThread::currentThread();
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> errorArrived{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        mainThread.RunAndWait([&] { ranOnMain = QThread::currentThread() == mainQThread; });
        try {
            mainThread.RunAndWait([] { throw std::runtime_error("disk gone"); });
        } catch (const std::runtime_error& e) {
            errorArrived = std::string(e.what()) == "disk gone";
        }
        done = true;
    });
    mainThread.ProcessMessagesUntil([&] { return done.load(); });
    worker.join();
    QVERIFY(ranOnMain);
    QVERIFY(errorArrived);
    bool direct = false;
    mainThread.RunAndWait([&] { direct = true; });  // on the main thread itself: at once
    QVERIFY(direct);
}

void SearchHandOverTest::waitEndsWhenAThreadEndsSilently()
{
    weblist::TQtMainThread mainThread;
    std::atomic<bool> ended{false};
    std::atomic<bool> waiting{false};
    std::thread worker([&] {
        while (!waiting)
            std::this_thread::yield();
        ended = true;  // posts nothing to the main thread
    });
    // The first test finds the condition false, so the wait must wake by itself.
    mainThread.ProcessMessagesUntil([&] {
        waiting = true;
        return ended.load();
    });
    worker.join();
    QVERIFY(ended);
}

QTEST_MAIN(SearchHandOverTest)
#include "searchhandover_test.moc"
