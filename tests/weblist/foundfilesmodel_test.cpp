// The found-files model: batched appends, emptying, and sorting by a column's text.
#include "weblist/foundfilesmodel.h"
#include "weblist/rowcompare.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdint>

using namespace weblist;

namespace {

// The arguments come in another order than the struct's fields: size stands before folder here, so
// that sorting tests can give just a caption and a size.
TFoundFileRow Row(std::string caption, std::string size = "1KB", std::string folder = "/site/",
                  std::string modified = "")
{
    return TFoundFileRow{std::move(caption), std::move(folder), std::move(size), std::move(modified), ""};
}

// Reads the stored rows in their present order, not the display texts, so it shows directly what a
// sort did.
QStringList Captions(const TFoundFilesModel& model)
{
    QStringList out;
    for (const auto& row : model.Rows())
        out << QString::fromStdString(row.Caption);
    return out;
}

}  // namespace

// Slots that need a model build their own, so no rows or sort state pass between tests. A new
// model counts as sorted ascending by column 0, while BeginSearch sets the sort column to -1; this
// decides whether a first click on column 0 sorts down or up.
class FoundFilesModelTest : public QObject {
    Q_OBJECT

private slots:
    void compareText_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("a-z fold to A-Z") << QByteArray("index.htm") << QByteArray("INDEX.HTM") << 0;
        QTest::newRow("prefix sorts first") << QByteArray("abc") << QByteArray("abcd") << -1;
        // The underscore (0x5F) lies between Z (0x5A) and a (0x61), so its place shows that
        // letters fold to upper case; folding to lower case would put it first.
        QTest::newRow("underscore after folded letters") << QByteArray("_x") << QByteArray("ax") << 1;
        // These are the UTF-8 bytes of a lower-case and an upper-case accented e. They stay
        // different, and 0xA9 sorts after 0x89.
        QTest::newRow("bytes above 0x7F are not folded") << QByteArray("\xC3\xA9") << QByteArray("\xC3\x89") << 1;
        QTest::newRow("sizes compare as text") << QByteArray("12KB") << QByteArray("3KB") << -1;
        QTest::newRow("Folder after digits") << QByteArray("Folder") << QByteArray("3KB") << 1;
    }
    void compareText()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(int, sign);
        const int result = CompareText(a.toStdString(), b.toStdString());
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1 before the
        // comparison.
        QCOMPARE((result > 0) - (result < 0), sign);
        // Swapping the arguments must turn the sign round; a sort that uses the compare relies on
        // this.
        QCOMPARE(-((CompareText(b.toStdString(), a.toStdString()) > 0) -
                   (CompareText(b.toStdString(), a.toStdString()) < 0)),
                 sign);
    }

    void appendsABatchInOneInsertion()
    {
        TFoundFilesModel model;
        // The spy has to exist before the first append. Its arguments are parent, first row and
        // last row, so the batch of 2500 must report 0 to 2499 in a single signal.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        std::vector<TFoundFileRow> batch;
        for (int i = 0; i < 2500; ++i)
            batch.push_back(Row("f" + std::to_string(i)));
        model.AppendRows(std::move(batch));
        model.AppendRow(Row("last"));
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.at(0).at(2).toInt(), 2499);
        QCOMPARE(model.rowCount(), 2501);
        QCOMPARE(model.Row(2500).Caption, std::string("last"));
    }

    void displaysTheColumnsAndKeepsTheBytes()
    {
        TFoundFilesModel model;
        const std::string name = "bad \xFF name.html";
        model.AppendRow(TFoundFileRow{name, "/site/docs/", "2KB", "01/01/2008", "docs"});
        // The relative folder is kept in the row but has no column of its own.
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Modified"));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("/site/docs/"));
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("2KB"));
        // Only the start is compared, as the invalid byte cannot appear unchanged in a QString.
        QVERIFY(model.data(model.index(0, 0)).toString().startsWith(QStringLiteral("bad ")));
        QCOMPARE(model.Row(0).Caption, name);  // display conversion never touches the row
    }

    void sortsByColumnText_data()
    {
        // Column numbers passed to SortByColumn one after another, like clicks on the headers.
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("descending");
        // Rows: caption / size: b.htm 3KB, A.htm 12KB, c.htm Folder, a.HTM 1KB
        QTest::newRow("name ascending, equal names keep their order")
            << QList<int>{0} << QStringList{"A.htm", "a.HTM", "b.htm", "c.htm"} << false;
        QTest::newRow("same header twice sorts descending")
            << QList<int>{2, 2} << QStringList{"c.htm", "b.htm", "a.HTM", "A.htm"} << true;
        // 12KB comes before 1KB because they first differ at the second character, where 2 (0x32)
        // is less than K (0x4B).
        QTest::newRow("size as text: 12KB, 1KB, 3KB, then Folder by its letters")
            << QList<int>{2} << QStringList{"A.htm", "a.HTM", "b.htm", "c.htm"} << false;
        // The two size clicks leave c.htm, b.htm, a.HTM, A.htm. The name sort then finds a.HTM and
        // A.htm equal and keeps that order, the reverse of the first case.
        QTest::newRow("another header sorts ascending again")
            << QList<int>{2, 2, 0} << QStringList{"a.HTM", "A.htm", "b.htm", "c.htm"} << false;
        QTest::newRow("three clicks: ascending again")
            << QList<int>{0, 0, 0} << QStringList{"A.htm", "a.HTM", "b.htm", "c.htm"} << false;
    }
    void sortsByColumnText()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, expected);
        QFETCH(bool, descending);
        TFoundFilesModel model;
        model.BeginSearch();  // after a search, the first click on any header sorts ascending
        model.AppendRows({Row("b.htm", "3KB"), Row("A.htm", "12KB"), Row("c.htm", "Folder"), Row("a.HTM", "1KB")});
        for (int column : clicks)
            model.SortByColumn(column);
        QCOMPARE(Captions(model), expected);
        QCOMPARE(model.SortColumn(), clicks.last());
        QCOMPARE(model.SortDescending(), descending);
    }

    void startsSortedByNameAscendingState()
    {
        TFoundFilesModel model;
        QCOMPARE(model.SortColumn(), 0);
        QCOMPARE(model.SortDescending(), false);
        model.AppendRows({Row("b"), Row("a")});
        model.SortByColumn(0);  // the list's first sort column again: flips to descending
        // An ascending sort would have given a, b.
        QCOMPARE(Captions(model), (QStringList{"b", "a"}));
        QVERIFY(model.SortDescending());
    }

    void searchBeginEmptiesAndForgetsTheSortColumn()
    {
        TFoundFilesModel model;
        model.AppendRows({Row("b"), Row("a")});
        // Moves the sort away from the initial column 0, so the check below sees a real change.
        model.SortByColumn(1);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.BeginSearch();
        // Emptying is announced as one model reset, whatever the number of rows.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 0);
        // -1 matches no column, so the next click on any header starts ascending.
        QCOMPARE(model.SortColumn(), -1);
    }

    void longListsClearedOneAfterAnother()
    {
        // Lists this long are freed on a helper thread; a second one waits for the first.
        TFoundFilesModel model;
        // The count has to be 0 as soon as BeginSearch returns, and in the second round the new
        // rows must be unaffected by the earlier clearing.
        for (int round = 0; round < 2; ++round) {
            std::vector<TFoundFileRow> rows(25'000, Row("page.html"));
            model.AppendRows(std::move(rows));
            QCOMPARE(model.rowCount(), 25'000);
            model.BeginSearch();
            QCOMPARE(model.rowCount(), 0);
        }
        model.AppendRows({Row("kept.html")});
        QCOMPARE(Captions(model), QStringList{"kept.html"});
    }

    void sortOrdersEveryByteOfLongTexts()
    {
        // Names that agree, case folded, in far more than their first bytes, and equal ones
        // that must keep their order: the list against a stable sort by the text compare.
        std::vector<std::string> names;
        // A fixed seed gives the same names on every run; the unsigned arithmetic wraps at 32 bits
        // by definition.
        std::uint32_t seed = 7;
        for (int i = 0; i < 3000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The choices use bits from 8 upward, because the lowest bits of such a generator
            // repeat after very few steps. Both prefixes fold to the same 15 characters, and 97
            // numbers with or without the ending give at most 194 different texts for 3000 names,
            // so many are equal.
            std::string name = (seed >> 8) % 2 ? "index-of-pages-" : "INDEX-of-PAGES-";
            name += std::to_string((seed >> 12) % 97);
            if ((seed >> 20) % 3 == 0)
                name += ".HTML";
            names.push_back(name);
        }
        // Two names, 7 and 8 bytes long, that are case-folded prefixes of all the others: the
        // shorter must sort first, the longer next.
        names.push_back("index-o");
        names.push_back("index-of");
        for (const bool descending : {false, true}) {
            TFoundFilesModel model;
            model.BeginSearch();
            std::vector<TFoundFileRow> rows;
            for (std::size_t i = 0; i < names.size(); ++i)
                rows.push_back(Row(names[i], std::to_string(i)));
            model.AppendRows(std::move(rows));
            model.SortByColumn(0);
            // The second click sorts rows that are already ascending. Equal names still stand in
            // their original order then, so the result must match one stable descending sort of
            // the original list.
            if (descending)
                model.SortByColumn(0);
            std::vector<std::size_t> order(names.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                const int compare = CompareText(names[a], names[b]);
                // Descending swaps the test instead of reversing the result, since a reversal
                // would also turn round the equal names.
                return descending ? compare > 0 : compare < 0;
            });
            for (std::size_t i = 0; i < order.size(); ++i)
                QCOMPARE(model.Row(static_cast<int>(i)).SizeText, std::to_string(order[i]));
        }
    }

    void sortKeepsTheSelectionOnItsRow()
    {
        TFoundFilesModel model;
        model.BeginSearch();
        model.AppendRows({Row("b"), Row("c"), Row("a")});
        // A persistent index is what a view's selection is built on. The model has to move it
        // along when sorting: b goes from row 0 to row 1 in a, b, c.
        const QPersistentModelIndex selected = model.index(0, 0);
        model.SortByColumn(0);
        QCOMPARE(selected.row(), 1);
        QCOMPARE(model.data(selected).toString(), QStringLiteral("b"));
    }
};

QTEST_GUILESS_MAIN(FoundFilesModelTest)
#include "foundfilesmodel_test.moc"
