// A site tree for the Find dialog's tests, the dialog over a found-files list, and the
// rows it found as "folder + name" paths below the tree.
#pragma once

#include "tests/support/testtree.h"
#include "weblist/findfiles.h"
#include "weblist/foundfilesmodel.h"
#include "weblist/subfolders.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace findtest {

// Seven folders; the design's masks "*.htm?;*.php" pick ten files.
inline const std::vector<testsupport::TreeFile> kSite = {
    {"index.html", "<html>home</html>"},
    {"about.htm", "about us"},
    {"contact.php", "<?php ?>"},
    {"notes.txt", "not a page"},
    {"Zeta.HTML", "upper-case extension"},
    {".hidden.html", "hidden page"},
    {"docs/guide.html", "guide"},
    {"docs/api/ref.htm", "reference"},
    {"docs/api/deep/x.php", "x"},
    {"docs/api/deep/y.html", "y"},
    {"img/logo.png", "png"},
    {"img/page.htmls", "not matched"},
    {"blog/2020/post.html", "post"},
};

// What a search with the design's defaults lists, in order: per folder the "*.php" entries
// before the "*.htm?" ones, names in listing order, then the subfolders in name order.
inline const QStringList kAllRows = {
    "contact.php",         ".hidden.html",      "about.htm",           "index.html",
    "Zeta.HTML",           "blog/2020/post.html", "docs/guide.html",   "docs/api/ref.htm",
    "docs/api/deep/x.php", "docs/api/deep/y.html",
};

// The subfolders in the order the search enters them.
inline const QStringList kSubfolders = {"blog/", "blog/2020/", "docs/", "docs/api/", "docs/api/deep/", "img/"};

struct FindDialog {
    testsupport::TestTree Tree{kSite};
    weblist::TFoundFilesModel List;
    QString LocalFolder = QString::fromStdString(Tree.Root());
    weblist::TMainForm Form{nullptr, &List, [this] { return LocalFolder; }};

    // The rows' paths below the tree.
    QStringList Rows() const
    {
        QStringList paths;
        const QString root = QString::fromStdString(Tree.Root());
        for (const weblist::TFoundFileRow& row : List.Rows()) {
            QString path = QString::fromStdString(row.Folder.str() + row.Caption);
            if (path.startsWith(root))
                path.remove(0, root.size());
            paths << path;
        }
        return paths;
    }

    QString Path(const QString& relative) const { return QString::fromStdString(Tree.Root()) + relative; }

    // Runs Find and, when threaded, turns the event loop until the search has finished;
    // false when it did not finish in time.
    [[nodiscard]] bool FindAndWait()
    {
        Form.FindButtonClick();
        return WaitIdle();
    }
    [[nodiscard]] bool WaitIdle();

    // Answers the next Subfolders dialog once it shows: Choose may change its ticks, then
    // Button ("Button1" OK, "Button2" Cancel, empty for the close box) closes it.
    void AnswerSubfolders(std::function<void(weblist::TfrmSubfolders&)> Choose = {},
                          const QString& Button = "Button1");
    int SubfolderDialogsAnswered = 0;
    QStringList SubfolderItems;  // the items of the last one answered, below the tree

    // Calls Act on the main thread while the search enters its Nth folder, and lets that
    // folder's handler return only once the search is stopped (or Act has run, when it
    // does not stop the search).
    void InterruptAtFolder(int N, std::function<void()> Act);
};

}  // namespace findtest
