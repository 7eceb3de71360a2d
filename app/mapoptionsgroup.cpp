#include "app/mapoptionsgroup.h"

#include "app/formsettings.h"
#include "app/labelledcombobox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QCheckBox* CheckBox(const char* name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(hint);
    return box;
}

}  // namespace

TMapOptionsGroup::TMapOptionsGroup(QWidget* parent) : QGroupBox(QStringLiteral("Options"), parent)
{
    setObjectName(QStringLiteral("grpOptions"));

    auto* protocolLabel = new QLabel(QStringLiteral("Protocol"), this);
    protocolLabel->setObjectName(QStringLiteral("lblProtocol"));
    cmbProtocol = new TLabelledComboBox(this);
    cmbProtocol->setObjectName(QStringLiteral("cmbProtocol"));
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

    auto* protocolRow = new QHBoxLayout;
    protocolRow->addWidget(protocolLabel);
    protocolRow->addWidget(cmbProtocol);
    protocolRow->addStretch(1);

    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    grid->addLayout(protocolRow, 0, 0);
    grid->addWidget(chkGzip, 0, 1);
    grid->addWidget(chkCleanUrls, 1, 0);
    grid->addWidget(chkNoindex, 1, 1);
    grid->addWidget(chkUrlList, 2, 0, 1, 2);
    grid->addWidget(chkIndexableOnly, 3, 0);
    grid->addWidget(chkDropExtension, 3, 1);
    grid->addWidget(chkRobotsTxtSitemap, 4, 0, 1, 2);

    setTabOrder(cmbProtocol, chkGzip);
    setTabOrder(chkGzip, chkCleanUrls);
    setTabOrder(chkCleanUrls, chkNoindex);
    setTabOrder(chkNoindex, chkUrlList);
    setTabOrder(chkUrlList, chkIndexableOnly);
    setTabOrder(chkIndexableOnly, chkDropExtension);
    setTabOrder(chkDropExtension, chkRobotsTxtSitemap);
}

sitemap::MapOptions TMapOptionsGroup::Options() const
{
    sitemap::MapOptions options;
    options.protocol = cmbProtocol->currentIndex() == 1 ? sitemap::Protocol::V09 : sitemap::Protocol::V084;
    options.gzip = chkGzip->isChecked();
    options.cleanUrls = chkCleanUrls->isChecked();
    options.respectNoindex = chkNoindex->isChecked();
    options.indexableOnly = chkIndexableOnly->isChecked();
    options.dropExtension = chkDropExtension->isChecked();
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

std::vector<settings::TKeptValue> TMapOptionsGroup::KeptValues()
{
    return {KeepItemIndex(cmbProtocol), KeepChecked(chkGzip), KeepChecked(chkCleanUrls), KeepChecked(chkNoindex),
            KeepChecked(chkUrlList), KeepChecked(chkIndexableOnly), KeepChecked(chkDropExtension),
            KeepChecked(chkRobotsTxtSitemap)};
}
