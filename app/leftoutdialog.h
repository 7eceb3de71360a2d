// The "Left out" list: the pages the last run kept out of its maps, with the reason and its
// detail, to read and to copy.
#pragma once

#include "sitemap/leftout.h"

#include <QDialog>

#include <vector>

class QTableWidget;

class TLeftOutDialog : public QDialog {
    Q_OBJECT

public:
    TLeftOutDialog(const std::vector<sitemap::LeftOutPage>& pages, QWidget* parent = nullptr);

    // The selected rows (all rows when none is selected) as tab-separated lines, as
    // "brindle-cli map --explain" writes them; put on the clipboard by Copy and Ctrl+C.
    QString SelectedText() const;
    void CopyToClipboard() const;

    QTableWidget* table = nullptr;

private:
    std::vector<sitemap::LeftOutPage> pages_;
};
