/*
 * Edits and reads a combo box's items, each a label with an integer kept as item data, checking
 * the index before touching anything.
 */
#include "comboitems.h"

#include "userint.h"

#include <QComboBox>

#include <algorithm>

namespace ui {

int InsertComboItem(QComboBox* combo, int index, const QString& label, int value) {
    if (index == -1) {
        index = combo->count();
    }
    if (index < 0 || index > combo->count()) {
        return UIE_INDEX;
    }
    combo->insertItem(index, label, value);
    return 0;
}

int DeleteComboItems(QComboBox* combo, int index, int count) {
    // An empty list refuses even index 0, also with count -1.
    if (index < 0 || index >= combo->count() || count < -1) {
        return UIE_INDEX;
    }
    const int end = count == -1 ? combo->count() : std::min(combo->count(), index + count);
    // Removing from the back keeps the remaining indexes valid: index 2 with count 5 in a list of
    // 4 removes item 3, then 2.
    for (int i = end - 1; i >= index; --i) {
        combo->removeItem(i);
    }
    return 0;
}

int ComboItemValue(const QComboBox* combo, int index, int* value) {
    // -1 has no special meaning here, and a refused index leaves the output untouched.
    if (index < 0 || index >= combo->count()) {
        return UIE_INDEX;
    }
    *value = combo->itemData(index).toInt();
    return 0;
}

int ComboItemLabel(const QComboBox* combo, int index, QString* label) {
    if (index < 0 || index >= combo->count()) {
        return UIE_INDEX;
    }
    *label = combo->itemText(index);
    return 0;
}

} // namespace ui
