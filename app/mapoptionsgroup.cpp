/*
 * Builds the option controls and turns their state into the values a run reads. The constructor
 * creates the widgets, ties the language box to the protocol and lays everything out. From then on
 * the widgets hold the state, and the getters read them afresh on each call. Combo box choices
 * travel as item indexes, so the order in which the constructor adds the items must match the
 * numbers the getters test. KeptValues gives the settings storage access to the same widgets and
 * adds a step that keeps the language box in line with the protocol after a restore.
 */
#include "app/mapoptionsgroup.h"

#include "app/formsettings.h"
#include "app/labelledcombobox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Gives the box a parent at once, so Qt deletes it with the group. The name goes through
// QLatin1String and must be plain Latin-1, while caption and hint are full Unicode strings.
QCheckBox* CheckBox(const char* name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(hint);
    return box;
}

}  // namespace

// The controls are created with this group as parent, so the member pointers stay valid as long as
// the group does and are never deleted by hand.
TMapOptionsGroup::TMapOptionsGroup(QWidget* parent) : QGroupBox(QStringLiteral("Options"), parent)
{
    setObjectName(QStringLiteral("grpOptions"));

    auto* protocolLabel = new QLabel(QStringLiteral("Protocol"), this);
    protocolLabel->setObjectName(QStringLiteral("lblProtocol"));
    cmbProtocol = new TLabelledComboBox(this);
    cmbProtocol->setObjectName(QStringLiteral("cmbProtocol"));
    // Options() takes index 1 as protocol 0.9 and any other index as 0.84. Adding to an empty box
    // selects the first item, so a fresh window starts with 0.84.
    cmbProtocol->addItems({QStringLiteral("0.84"), QStringLiteral("0.9")});
    cmbProtocol->setToolTip(QStringLiteral("Sitemap protocol version named in the XML map's head"));
    protocolLabel->setBuddy(cmbProtocol);  // and so names the box for a screen reader

    chkGzip = CheckBox("chkGzip", QStringLiteral("Compress the XML map (gzip)"),
                       QStringLiteral("Write the XML map as .xml.gz"), this);
    chkCleanUrls = CheckBox("chkCleanUrls", QStringLiteral("Clean URLs"),
                            QStringLiteral("Name index.html, index.htm, index.php, index.shtml, default.htm and "
                                           "default.html by their folder's URL"), this);
    chkNoindex = CheckBox("chkNoindex", QStringLiteral("Leave out noindex pages"),
                          QStringLiteral("Leave out pages whose robots meta tag says noindex"), this);
    chkUrlList = CheckBox("chkUrlList", QStringLiteral("Also a text list of URLs"),
                          QStringLiteral("Write the URLs one per line into a text file as well"), this);

    chkIndexableOnly = CheckBox("chkIndexableOnly", QStringLiteral("Only indexable pages"),
                                QStringLiteral("Leave out pages marked noindex, pointing to another canonical URL, "
                                               "redirecting, forbidden by robots.txt, or error pages"),
                                this);
    chkDropExtension = CheckBox("chkDropExtension", QStringLiteral("Drop .html from URLs"),
                                QStringLiteral("Name about.html and about.htm as about, as servers that hide "
                                               "extensions serve them"),
                                this);
    chkRobotsTxtSitemap = CheckBox("chkRobotsTxtSitemap", QStringLiteral("Name the XML map in robots.txt"),
                                   QStringLiteral("Write a Sitemap: line for the saved XML map into the site "
                                                  "folder's robots.txt"),
                                   this);
    chkHreflang = CheckBox("chkHreflang", QStringLiteral("Language alternates"),
                           QStringLiteral("Name each page's language versions (link rel=\"alternate\" hreflang) in "
                                          "the XML map; protocol 0.9 only"),
                           this);
    auto* layoutLabel = new QLabel(QStringLiteral("HTML layout"), this);
    layoutLabel->setObjectName(QStringLiteral("lblHtmlLayout"));
    cmbHtmlLayout = new TLabelledComboBox(this);
    cmbHtmlLayout->setObjectName(QStringLiteral("cmbHtmlLayout"));
    // Options() reads index 1 as the tree and any other index as the flat list, so a new layout
    // needs its own case there as well as an item here.
    cmbHtmlLayout->addItems({QStringLiteral("Flat list"), QStringLiteral("Tree by folder")});
    cmbHtmlLayout->setToolTip(QStringLiteral("The HTML map as one list, or as nested lists by folder"));
    layoutLabel->setBuddy(cmbHtmlLayout);
    // Protocol 0.84 has no place for language versions.
    chkHreflang->setEnabled(false);
    // Fires only when the index changes, which is why the starting state is set separately above.
    // Switching from 0.9 to 0.84 greys the box but leaves its tick, so going back to 0.9 brings
    // the earlier choice back.
    connect(cmbProtocol, &QComboBox::currentIndexChanged, chkHreflang,
            [this](int index) { chkHreflang->setEnabled(index == 1); });
    auto* datesLabel = new QLabel(QStringLiteral("Dates from"), this);
    datesLabel->setObjectName(QStringLiteral("lblDates"));
    cmbDates = new TLabelledComboBox(this);
    cmbDates->setObjectName(QStringLiteral("cmbDates"));
    // In the order of sitemap::DateSource.
    cmbDates->addItems({QStringLiteral("file times"), QStringLiteral("git history"), QStringLiteral("content ledger")});
    cmbDates->setToolTip(QStringLiteral("Where the \"last modification\" dates come from: the files' times, the "
                                        "git commits that changed the pages, or a ledger of page contents kept "
                                        "beside the XML map"));
    datesLabel->setBuddy(cmbDates);

    auto* protocolRow = new QHBoxLayout;
    protocolRow->addWidget(protocolLabel);
    protocolRow->addWidget(cmbProtocol);
    protocolRow->addStretch(1);

    // Passing the group installs the grid as its layout. The row layouts added below become the
    // grid's children and are deleted with it.
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    grid->addLayout(protocolRow, 0, 0);
    grid->addWidget(chkGzip, 0, 1);
    grid->addWidget(chkCleanUrls, 1, 0);
    grid->addWidget(chkNoindex, 1, 1);
    // Row 2, column 0, one row high and two columns wide: the box has the whole line to itself, as
    // do the robots.txt box and the dates row.
    grid->addWidget(chkUrlList, 2, 0, 1, 2);
    grid->addWidget(chkIndexableOnly, 3, 0);
    grid->addWidget(chkDropExtension, 3, 1);
    grid->addWidget(chkRobotsTxtSitemap, 4, 0, 1, 2);
    auto* layoutRow = new QHBoxLayout;
    layoutRow->addWidget(layoutLabel);
    layoutRow->addWidget(cmbHtmlLayout);
    layoutRow->addStretch(1);
    grid->addWidget(chkHreflang, 5, 0);
    grid->addLayout(layoutRow, 5, 1);
    auto* datesRow = new QHBoxLayout;
    datesRow->addWidget(datesLabel);
    datesRow->addWidget(cmbDates);
    datesRow->addStretch(1);
    grid->addLayout(datesRow, 6, 0, 1, 2);

    // Each call places its second widget right after its first, so the calls form one chain and
    // must stay in this order. A new control needs both of its neighbours' links changed, or the
    // Tab key will reach it out of turn.
    setTabOrder(cmbProtocol, chkGzip);
    setTabOrder(chkGzip, chkCleanUrls);
    setTabOrder(chkCleanUrls, chkNoindex);
    setTabOrder(chkNoindex, chkUrlList);
    setTabOrder(chkUrlList, chkIndexableOnly);
    setTabOrder(chkIndexableOnly, chkDropExtension);
    setTabOrder(chkDropExtension, chkRobotsTxtSitemap);
    setTabOrder(chkRobotsTxtSitemap, chkHreflang);
    setTabOrder(chkHreflang, cmbHtmlLayout);
    setTabOrder(cmbHtmlLayout, cmbDates);
}

// Collects the choices that make up MapOptions. The URL list, the robots.txt line and the date
// source are not part of it and have getters of their own.
sitemap::MapOptions TMapOptionsGroup::Options() const
{
    sitemap::MapOptions options;
    options.protocol = cmbProtocol->currentIndex() == 1 ? sitemap::Protocol::V09 : sitemap::Protocol::V084;
    options.gzip = chkGzip->isChecked();
    options.cleanUrls = chkCleanUrls->isChecked();
    options.respectNoindex = chkNoindex->isChecked();
    options.indexableOnly = chkIndexableOnly->isChecked();
    options.dropExtension = chkDropExtension->isChecked();
    // A disabled box can still be ticked, so the tick alone is not enough. If the user ticks it
    // under 0.9 and then picks 0.84, isChecked() is still true but the option comes out false.
    options.hreflang = chkHreflang->isChecked() && options.protocol == sitemap::Protocol::V09;
    options.htmlLayout = cmbHtmlLayout->currentIndex() == 1 ? sitemap::HtmlLayout::Tree : sitemap::HtmlLayout::Flat;
    return options;
}

bool TMapOptionsGroup::UrlListTicked() const
{
    return chkUrlList->isChecked();
}

bool TMapOptionsGroup::RobotsTxtSitemapTicked() const
{
    return chkRobotsTxtSitemap->isChecked();
}

sitemap::DateSource TMapOptionsGroup::DateSource() const
{
    // The cases follow the item order of the constructor. Index 0 and the -1 of a box with no
    // selection both end in the default, the file times.
    switch (cmbDates->currentIndex()) {
    case 1:
        return sitemap::DateSource::Git;
    case 2:
        return sitemap::DateSource::Content;
    default:
        return sitemap::DateSource::Mtime;
    }
}

// The language box's setter captures this group, so the returned values must not be used after the
// group is gone.
std::vector<settings::TKeptValue> TMapOptionsGroup::KeptValues()
{
    // The protocol is restored with its signals held back, before the box: the box follows it here.
    settings::TKeptValue hreflang = KeepChecked(chkHreflang);
    // std::get throws if the value holds another kind of property, so this relies on KeepChecked
    // giving a boolean one.
    auto& access = std::get<settings::TBooleanProperty>(hreflang.Access);
    // The original setter is moved into the closure before the closure takes its place. Capturing
    // access by reference instead would make the setter call itself, and the reference would
    // dangle once this method returns.
    access.Set = [this, set = std::move(access.Set)](const bool& checked) {
        set(checked);
        // If 0.9 is restored silently, the index becomes 1 but the handler connected in the
        // constructor does not run, and the box would stay grey. Reading the index here enables
        // it.
        chkHreflang->setEnabled(cmbProtocol->currentIndex() == 1);
    };
    // The protocol must come before the language box, whose setter reads the protocol's index. In
    // the other order it would see the index from before the restore.
    return {KeepItemIndex(cmbProtocol), KeepChecked(chkGzip), KeepChecked(chkCleanUrls), KeepChecked(chkNoindex),
            KeepChecked(chkUrlList), KeepChecked(chkIndexableOnly), KeepChecked(chkDropExtension),
            KeepChecked(chkRobotsTxtSitemap), std::move(hreflang), KeepItemIndex(cmbHtmlLayout),
            KeepItemIndex(cmbDates)};
}
