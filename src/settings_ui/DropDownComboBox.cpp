/*
 * Emits dropDown before Qt shows the list, so handlers refill it first.
 */
#include "settings_ui/DropDownComboBox.h"

void DropDownComboBox::showPopup()
{
    emit dropDown();
    QComboBox::showPopup();
}
