/*
 * Builds the group box of map choices and turns the state of its widgets into a
 * sitemap::MapOptions value. The constructor creates and wires the widgets; picking a map style
 * sets several of the other choices and then emits styleChosen, while the protocol decides whether
 * the language alternates box is enabled. Options() reads the widgets afresh at each call, so no
 * second copy of the choices has to be kept in step. The combo boxes are read by item index, so
 * the order of their items has to match the index tests in Options(), DateSource(), KeptValues()
 * and the handlers. KeptValues() hands the same widgets to the settings code for saving and
 * restoring.
 */
#include "app/mapoptionsgroup.h"

#include "app/formsettings.h"
#include "app/labelledcombobox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "sitemap/urlpattern.h"

namespace {

// The parent owns the returned box, so callers keep a plain pointer and never delete it. The name
// must be Latin-1 text, since it is converted as such.
QCheckBox* CheckBox(const char* name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(hint);
    return box;
}

// The patterns of the "Leave out URLs" box, each trimmed, the empty ones dropped.
std::vector<std::string> PatternsOf(const QString& text)
{
    std::vector<std::string> patterns;
    for (const QString& piece : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!piece.trimmed().isEmpty())
            patterns.push_back(piece.trimmed().toUtf8().toStdString());
    return patterns;
}

}  // namespace

TMapOptionsGroup::TMapOptionsGroup(QWidget* parent) : QGroupBox(QStringLiteral("Options"), parent)
{
    setObjectName(QStringLiteral("grpOptions"));

    auto* styleLabel = new QLabel(QStringLiteral("Map style"), this);
    styleLabel->setObjectName(QStringLiteral("lblStyle"));
    cmbStyle = new TLabelledComboBox(this);
    cmbStyle->setObjectName(QStringLiteral("cmbStyle"));
    // Index 0 is Classic and index 1 is Modern; the style handler below and Options() both test
    // for index 1.
    cmbStyle->addItems({QStringLiteral("Classic"), QStringLiteral("Modern")});
    cmbStyle->setToolTip(QStringLiteral("Classic: the maps of the first start. Modern: today's maps (protocol 0.9, "
                                        "clean URLs, only indexable pages, dates, PDF files, the HTML map by "
                                        "folder, LF line ends); picking a style sets these choices"));
    styleLabel->setBuddy(cmbStyle);

    auto* protocolLabel = new QLabel(QStringLiteral("Protocol"), this);
    protocolLabel->setObjectName(QStringLiteral("lblProtocol"));
    cmbProtocol = new TLabelledComboBox(this);
    cmbProtocol->setObjectName(QStringLiteral("cmbProtocol"));
    // Index 1 has to stay 0.9: Options(), KeptValues() and the two handlers in this constructor
    // rely on it.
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
    // Index 1 is the tree; Options() reads any other index as the flat list.
    cmbHtmlLayout->addItems({QStringLiteral("Flat list"), QStringLiteral("Tree by folder")});
    cmbHtmlLayout->setToolTip(QStringLiteral("The HTML map as one list, or as nested lists by folder"));
    layoutLabel->setBuddy(cmbHtmlLayout);
    // Protocol 0.84 has no place for language versions.
    chkHreflang->setEnabled(false);
    // currentIndexChanged also fires when code changes the index, so picking a style updates this
    // box too. Filling the combo box above selected its first item, 0.84, before this connection
    // existed, which is why the box is disabled by hand first. Disabling it leaves its tick alone,
    // so the tick is back in force when 0.9 is chosen again.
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
    auto* excludeLabel = new QLabel(QStringLiteral("Leave out URLs"), this);
    excludeLabel->setObjectName(QStringLiteral("lblExcludeUrls"));
    edtExcludeUrls = new QLineEdit(this);
    edtExcludeUrls->setObjectName(QStringLiteral("edtExcludeUrls"));
    edtExcludeUrls->setPlaceholderText(QStringLiteral("**/page/*/;tags/**;search.html"));
    edtExcludeUrls->setToolTip(QStringLiteral("URL paths below the base URL to leave out, as .gitignore patterns, "
                                              "separated by ;"));
    excludeLabel->setBuddy(edtExcludeUrls);
    // Picked by the person, not restored: a style sets the choices it stands for.
    connect(cmbStyle, &QComboBox::activated, this, [this](int index) {
        // activated also fires when the person picks the style already shown, so picking Modern
        // again puts back choices changed by hand since. Choices not named in this handler, such
        // as gzip or the patterns, keep their state.
        const bool modern = index == 1;
        // Setting the index from code emits currentIndexChanged but not activated, so the language
        // alternates box follows.
        cmbProtocol->setCurrentIndex(modern ? 1 : 0);
        chkCleanUrls->setChecked(modern);
        chkIndexableOnly->setChecked(modern);
        cmbHtmlLayout->setCurrentIndex(modern ? 1 : 0);
        // Emitted last, so a receiver that calls Options() already sees the choices of the new
        // style.
        emit styleChosen(modern ? sitemap::MapStyle::Modern : sitemap::MapStyle::Classic);
    });

    auto* protocolRow = new QHBoxLayout;
    protocolRow->addWidget(protocolLabel);
    protocolRow->addWidget(cmbProtocol);
    protocolRow->addStretch(1);

    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(styleLabel);
    styleRow->addWidget(cmbStyle);
    styleRow->addStretch(1);

    // Passing this installs the grid as the group's layout. It has two columns; entries ending in
    // 1, 2 take one row and span both columns. The row layouts are made without a parent and are
    // taken over by addLayout.
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    grid->addLayout(styleRow, 0, 0, 1, 2);
    grid->addLayout(protocolRow, 1, 0);
    grid->addWidget(chkGzip, 1, 1);
    grid->addWidget(chkCleanUrls, 2, 0);
    grid->addWidget(chkNoindex, 2, 1);
    grid->addWidget(chkUrlList, 3, 0, 1, 2);
    grid->addWidget(chkIndexableOnly, 4, 0);
    grid->addWidget(chkDropExtension, 4, 1);
    grid->addWidget(chkRobotsTxtSitemap, 5, 0, 1, 2);
    auto* layoutRow = new QHBoxLayout;
    layoutRow->addWidget(layoutLabel);
    layoutRow->addWidget(cmbHtmlLayout);
    layoutRow->addStretch(1);
    grid->addWidget(chkHreflang, 6, 0);
    grid->addLayout(layoutRow, 6, 1);
    auto* datesRow = new QHBoxLayout;
    datesRow->addWidget(datesLabel);
    datesRow->addWidget(cmbDates);
    datesRow->addStretch(1);
    grid->addLayout(datesRow, 7, 0, 1, 2);
    auto* excludeRow = new QHBoxLayout;
    excludeRow->addWidget(excludeLabel);
    // The stretch factor gives the pattern field the spare width of its row.
    excludeRow->addWidget(edtExcludeUrls, 1);
    grid->addLayout(excludeRow, 8, 0, 1, 2);

    // Each call places its second widget right after its first, so the pairs form one chain and
    // have to run from the top down. A new widget needs both its neighbours' pairs changed.
    setTabOrder(cmbStyle, cmbProtocol);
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
    setTabOrder(cmbDates, edtExcludeUrls);
}

// A snapshot: later changes to the widgets don't reach the returned value, so call it again for
// the current choices.
sitemap::MapOptions TMapOptionsGroup::Options() const
{
    sitemap::MapOptions options;
    // Any index but 1, including -1 for no selection, falls back to 0.84.
    options.protocol = cmbProtocol->currentIndex() == 1 ? sitemap::Protocol::V09 : sitemap::Protocol::V084;
    options.gzip = chkGzip->isChecked();
    options.cleanUrls = chkCleanUrls->isChecked();
    options.respectNoindex = chkNoindex->isChecked();
    options.indexableOnly = chkIndexableOnly->isChecked();
    options.dropExtension = chkDropExtension->isChecked();
    // The box can be ticked while disabled: tick it under 0.9, go back to 0.84, and isChecked() is
    // still true. The protocol test makes the option false in that case.
    options.hreflang = chkHreflang->isChecked() && options.protocol == sitemap::Protocol::V09;
    options.htmlLayout = cmbHtmlLayout->currentIndex() == 1 ? sitemap::HtmlLayout::Tree : sitemap::HtmlLayout::Flat;
    options.style = cmbStyle->currentIndex() == 1 ? sitemap::MapStyle::Modern : sitemap::MapStyle::Classic;
    options.dateSource = DateSource();
    const std::vector<std::string> patterns = PatternsOf(edtExcludeUrls->text());
    // It is all or nothing: a single pattern with a problem leaves excludedUrls unset, and the
    // good patterns beside it are not applied either. An empty field leaves it unset too, so a
    // caller tells the two cases apart with ExcludedUrlsProblem().
    if (!patterns.empty() && !ExcludedUrlsProblem()) {
        auto excluded = std::make_shared<sitemap::UrlPatterns>();
        for (const std::string& pattern : patterns)
            excluded->Add(pattern);
        options.excludedUrls = std::move(excluded);
    }
    return options;
}

// Returns a message for the first pattern that has a problem, or nullopt when all pass or the
// field is empty. Both texts go into one arg() call, which fills the places in a single pass; with
// two chained calls, a pattern such as a%2Fb would have its own %2 replaced by the problem text.
std::optional<QString> TMapOptionsGroup::ExcludedUrlsProblem() const
{
    // Splits the text with the same helper as Options(), so both judge the same patterns.
    for (const std::string& pattern : PatternsOf(edtExcludeUrls->text()))
        if (const auto problem = sitemap::UrlPatterns::Problem(pattern))
            return QStringLiteral("Leave out URLs: \"%1\": %2")
                .arg(QString::fromStdString(pattern), QString::fromStdString(*problem));
    return std::nullopt;
}

bool TMapOptionsGroup::UrlListTicked() const
{
    // Options() does not carry this choice, so it has to be asked for separately.
    return chkUrlList->isChecked();
}

bool TMapOptionsGroup::RobotsTxtSitemapTicked() const
{
    return chkRobotsTxtSitemap->isChecked();
}

sitemap::DateSource TMapOptionsGroup::DateSource() const
{
    // The cases follow the order in which the constructor adds the items; index 0 and -1 both give
    // the file times.
    switch (cmbDates->currentIndex()) {
    case 1:
        return sitemap::DateSource::Git;
    case 2:
        return sitemap::DateSource::Content;
    default:
        return sitemap::DateSource::Mtime;
    }
}

std::vector<settings::TKeptValue> TMapOptionsGroup::KeptValues()
{
    // The protocol is restored with its signals held back, before the box: the box follows it here.
    settings::TKeptValue hreflang = KeepChecked(chkHreflang);
    // A reference into hreflang, so the change below alters the value itself; it must not be used
    // once hreflang is moved into the list. std::get throws if the value holds another kind of
    // property.
    auto& access = std::get<settings::TBooleanProperty>(hreflang.Access);
    // The original setter is moved into the lambda before the lambda replaces it, so the wrapper
    // calls the old setter and not itself. It captures this, so the kept values must not be used
    // after the group is destroyed.
    access.Set = [this, set = std::move(access.Set)](const bool& checked) {
        set(checked);
        // Does the work of the protocol box's signal handler, so a restored 0.9 enables the box
        // and a restored 0.84 disables it.
        chkHreflang->setEnabled(cmbProtocol->currentIndex() == 1);
    };
    // cmbProtocol has to come before hreflang, whose setter reads the protocol's index. A style
    // index set from code does not emit activated, so restoring the style leaves the choices
    // restored before it as they were.
    return {KeepItemIndex(cmbProtocol), KeepChecked(chkGzip), KeepChecked(chkCleanUrls), KeepChecked(chkNoindex),
            KeepChecked(chkUrlList), KeepChecked(chkIndexableOnly), KeepChecked(chkDropExtension),
            KeepChecked(chkRobotsTxtSitemap), std::move(hreflang), KeepItemIndex(cmbHtmlLayout),
            KeepItemIndex(cmbDates), KeepItemIndex(cmbStyle), KeepText(edtExcludeUrls)};
}
