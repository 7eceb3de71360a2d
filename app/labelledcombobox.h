// A combo box that assistive technology names by its label. On Linux Qt names every combo box
// by the text it shows ("0.84"), leaving its label to a relation; this one is named by its
// accessible name, or else its buddy label, and shows its text as its value.
#pragma once

#include <QComboBox>

class TLabelledComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TLabelledComboBox(QWidget* parent = nullptr);
};
