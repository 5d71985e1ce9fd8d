#pragma once

#include <QComboBox>

// A combo box that announces each opening of its list before the list is shown, so that its
// owner can fill it afresh.
class DropDownComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;

signals:
    void dropDown();
};
