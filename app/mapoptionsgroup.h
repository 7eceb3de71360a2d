// The "Options" group of the main window: the map style, the sitemap protocol, gzip, clean URLs,
// pages marked noindex, the plain URL list, pages search engines would not index, extensionless
// URLs, the robots.txt Sitemap line, language versions, the HTML map's layout, the dates' source
// and the URL patterns left out. Unchanged, it gives the classic maps.
#pragma once

#include "app/settings/formstorage.h"
#include "sitemap/mapoptions.h"
#include "sitemap/pagedates.h"

#include <QGroupBox>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

class TMapOptionsGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit TMapOptionsGroup(QWidget* parent = nullptr);

    sitemap::MapOptions Options() const;
    // Whether a run also writes the plain list of the URLs.
    bool UrlListTicked() const;
    // Whether a run names the saved XML map in the site folder's robots.txt.
    bool RobotsTxtSitemapTicked() const;
    // Where the "last modification" dates come from.
    sitemap::DateSource DateSource() const;
    // Why a pattern of "Leave out URLs" cannot be used, naming it; nothing when all can.
    std::optional<QString> ExcludedUrlsProblem() const;

    // Kept in "brindle.ini" after the window's other values.
    std::vector<settings::TKeptValue> KeptValues();

    QComboBox* cmbProtocol = nullptr;  // 0: 0.84, 1: 0.9
    QCheckBox* chkGzip = nullptr;
    QCheckBox* chkCleanUrls = nullptr;
    QCheckBox* chkNoindex = nullptr;
    QCheckBox* chkUrlList = nullptr;
    QCheckBox* chkIndexableOnly = nullptr;
    QCheckBox* chkDropExtension = nullptr;
    QCheckBox* chkRobotsTxtSitemap = nullptr;
    QCheckBox* chkHreflang = nullptr;     // only with protocol 0.9
    QComboBox* cmbHtmlLayout = nullptr;  // 0: flat, 1: tree
    QComboBox* cmbDates = nullptr;  // 0: file times, 1: git history, 2: content ledger
    QComboBox* cmbStyle = nullptr;  // 0: classic, 1: modern
    QLineEdit* edtExcludeUrls = nullptr;  // patterns separated by ";"

signals:
    // The person picked a style: the window's own choices follow it (the "last modification"
    // box and the masks); this group has set its own already.
    void styleChosen(sitemap::MapStyle style);
};
