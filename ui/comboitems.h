#pragma once

// The list operations on the drop-down of a ring or of a string with an address list:
// one place for the index rules (-1 appends on insert; -1 deletes to the end).

#include <QString>

class QComboBox;

namespace ui {

// Inserts an item before `index` (-1: at the end). 0, or UIE_INDEX.
int InsertComboItem(QComboBox* combo, int index, const QString& label, int value);
// Deletes `count` items from `index` on (-1: all to the end). 0, or UIE_INDEX.
int DeleteComboItems(QComboBox* combo, int index, int count);
// The value and the label of one item. 0, or UIE_INDEX.
int ComboItemValue(const QComboBox* combo, int index, int* value);
int ComboItemLabel(const QComboBox* combo, int index, QString* label);

} // namespace ui
