// A list of check items that assistive technology meets as check boxes. Qt's item-view
// bridge reports a ticked item as "checked" but never as "checkable", so an unticked item
// sounds like a plain one, and its toggle action only selects; here every item says that it
// can be ticked, and its toggle action ticks and unticks it.
#pragma once

#include <QListWidget>

namespace weblist {

class TCheckList : public QListWidget {
    Q_OBJECT

public:
    explicit TCheckList(QWidget* Parent = nullptr);
};

}  // namespace weblist
