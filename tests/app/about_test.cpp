// The about box: fresh for every About command, closed alike by "OK" and Escape.
#include "tests/app/fakeprompts.h"

#include "app/about.h"
#include "app/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

class AboutTest : public QObject {
    Q_OBJECT

private:
    // Runs the About command; `close` acts on the box while it is shown. Returns the box's
    // result, and whether the box was gone afterwards.
    static std::pair<int, bool> ShowAbout(TfrmMain& window, std::function<void(TfrmAbout*)> close,
                                          QPointer<TfrmAbout>* seen = nullptr)
    {
        // Neither Rejected (0) nor Accepted (1), so a box that never finished cannot pass for
        // either.
        int result = -1;
        QPointer<TfrmAbout> box;
        // Queued before the command is triggered, because trigger() does not return while the
        // modal box runs its own event loop; the callback fires inside that loop. It captures
        // locals by reference, so it must run before this function returns.
        QTimer::singleShot(0, &window, [&] {
            box = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
            // Without a box the pair is {-1, true}: the result tells the failure, the second value
            // does not.
            if (!box)
                return;
            QObject::connect(box, &QDialog::finished, &window, [&result](int r) { result = r; });
            close(box);
        });
        window.findChild<QAction*>(QStringLiteral("cmdAbout"))->trigger();
        if (seen)
            *seen = box;
        // deleteLater() takes effect only when its DeferredDelete event is delivered. Delivering
        // such events here makes the QPointer null at once if the box was scheduled for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return {result, box.isNull()};
    }

private slots:
    void escapeClosesLikeOk_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("OK") << false;
        QTest::newRow("Escape") << true;
    }
    void escapeClosesLikeOk()
    {
        QFETCH(bool, escape);
        TfrmMain window(std::make_shared<FakePrompts>());
        const auto [result, gone] = ShowAbout(window, [escape](TfrmAbout* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("About"));
            QCOMPARE(box->findChild<QLabel*>(QStringLiteral("JvLabel1"))->text(), QStringLiteral("Brindle"));
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        });
        // A plain QDialog answers Escape with Rejected, so this holds for the Escape row only if
        // the box treats the key as "OK".
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(gone);
    }

    void eachAboutIsAFreshBox()
    {
        TfrmMain window(std::make_shared<FakePrompts>());
        const auto close = [](TfrmAbout* box) { QTest::keyClick(box, Qt::Key_Escape); };
        QPointer<TfrmAbout> first, second;
        const auto one = ShowAbout(window, close, &first);
        const auto two = ShowAbout(window, close, &second);
        QVERIFY(one.second && two.second);
        // A closed box that was merely hidden would still be a child of the window and be counted
        // here.
        QCOMPARE(window.findChildren<TfrmAbout*>().size(), 0);
        QCOMPARE(one.first, int(QDialog::Accepted));
        QCOMPARE(two.first, int(QDialog::Accepted));
    }

    void linksOpenThroughTheShell()
    {
        auto prompts = std::make_shared<FakePrompts>();
        TfrmMain window(prompts);
        ShowAbout(window, [](TfrmAbout* box) {
            for (const char* name : {"JvLabel3", "JvLabel5", "JvLabel6"})
                QTest::mouseClick(box->findChild<QLabel*>(QLatin1String(name)), Qt::LeftButton);
            // The box must be closed by hand after the clicks, or trigger() would not return.
            box->accept();
        });
        QCOMPARE(prompts->opened.size(), std::size_t(3));
        // FakePrompts records targets in click order, so the first one belongs to JvLabel3.
        QCOMPARE(prompts->opened[0].scheme(), QStringLiteral("mailto"));
    }
};

QTEST_MAIN(AboutTest)
#include "about_test.moc"
