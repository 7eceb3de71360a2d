// The kept values of single widgets: names, the forms they hand over, and setters that act
// as the user would.
#include "app/formsettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

namespace {

template <class T>
const settings::TPropertyAccess<T>& Access(const settings::TKeptValue& kept)
{
    return std::get<settings::TPropertyAccess<T>>(kept.Access);
}

template <class W>
W* Named(QWidget* parent, const char* name)
{
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace

class FormSettingsWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void checkBoxIsSetAsAClickWouldSetIt()
    {
        QWidget form;
        auto* box = Named<QCheckBox>(&form, "AT");
        box->setEnabled(false);  // a disabled box is restored all the same
        const auto kept = KeepChecked(box);
        QCOMPARE(kept.Name, std::string("AT.Checked"));
        QSignalSpy clicks(box, &QCheckBox::clicked);
        Access<bool>(kept).Set(false);
        QCOMPARE(clicks.count(), 0);
        Access<bool>(kept).Set(true);
        QVERIFY(box->isChecked());
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(Access<bool>(kept).Get(), true);
    }

    void urlListAndIndexAreSetWithoutChangeSignals()
    {
        QWidget form;
        auto* url = Named<QComboBox>(&form, "edtURL");
        url->setEditable(true);
        url->addItem(QStringLiteral("old"));
        QSignalSpy changes(url, &QComboBox::editTextChanged);
        const auto items = KeepItems(url);
        const auto index = KeepItemIndex(url);
        QCOMPARE(items.Name, std::string("edtURL.Items"));
        QCOMPARE(index.Name, std::string("edtURL.ItemIndex"));

        Access<std::vector<std::string>>(items).Set({"http://a/", "http://\xC3\xA9t\xC3\xA9/"});
        Access<int>(index).Set(1);
        QCOMPARE(url->currentText(), QStringLiteral("http://été/"));
        Access<int>(index).Set(5);  // no such entry: the box keeps its choice
        QCOMPARE(url->currentIndex(), 1);
        Access<int>(index).Set(-1);
        QCOMPARE(url->currentText(), QString());
        QCOMPARE(changes.count(), 0);
        QCOMPARE(Access<std::vector<std::string>>(items).Get(),
                 (std::vector<std::string>{"http://a/", "http://\xC3\xA9t\xC3\xA9/"}));
    }

    void radioGroupIndexFollowsTheGroupName()
    {
        QWidget form;
        auto* group = Named<QGroupBox>(&form, "grpMapType");
        QButtonGroup buttons;
        for (int i = 0; i < 3; ++i)
            buttons.addButton(new QRadioButton(group), i);
        buttons.button(2)->setChecked(true);
        const auto kept = KeepItemIndex(group, &buttons);
        QCOMPARE(kept.Name, std::string("grpMapType.ItemIndex"));
        Access<int>(kept).Set(0);
        QCOMPARE(Access<int>(kept).Get(), 0);
        Access<int>(kept).Set(7);
        QCOMPARE(Access<int>(kept).Get(), 0);
    }

    void zoneDatesAndTimesTravelAsDayNumbers()
    {
        QWidget form;
        auto* zone = Named<QSpinBox>(&form, "edtTimeZone");
        zone->setRange(-12, 13);
        auto* date = Named<QDateEdit>(&form, "AfterDate");
        auto* time = Named<QTimeEdit>(&form, "AfterTime");
        const auto keptZone = KeepValue(zone);
        const auto keptDate = KeepDate(date);
        const auto keptTime = KeepTime(time);
        QCOMPARE(keptDate.Name, std::string("AfterDate.Date"));
        QCOMPARE(keptTime.Name, std::string("AfterTime.Time"));

        Access<double>(keptZone).Set(2.0);
        QCOMPARE(zone->value(), 2);
        Access<double>(keptZone).Set(40.0);
        QCOMPARE(zone->value(), 13);

        Access<double>(keptDate).Set(39448.0);
        QCOMPARE(date->date(), QDate(2008, 1, 1));
        QCOMPARE(Access<double>(keptDate).Get(), 39448.0);
        Access<double>(keptDate).Set(-5.0);
        QCOMPARE(date->date(), QDate(1899, 12, 25));

        Access<double>(keptTime).Set(39448.75);
        QCOMPARE(time->time(), QTime(18, 0));
        QCOMPARE(Access<double>(keptTime).Get(), 0.75);
    }
};

QTEST_MAIN(FormSettingsWidgetsTest)
#include "formsettingswidgets_test.moc"
