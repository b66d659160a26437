#pragma once

// "ring": a drop-down list of labelled integer values. The value is the chosen item's
// value; the program edits the list with the list operations.

#include "control.h"

class QAbstractItemView;
class QComboBox;
class QKeyEvent;

namespace ui {

class RingControl final : public Control {
    Q_OBJECT
public:
    RingControl(const ControlDesc& desc, int panelHandle, QWidget* parent);

    int SetNumber(double value) override;
    int GetNumber(double* value) const override;
    int InsertItem(int index, const QString& label, int value) override;
    int DeleteItems(int index, int count) override;
    int ItemCount() const override;
    int ItemValue(int index, int* value) const override;
    int ItemLabel(int index, QString* label) const override;

protected:
    void ApplyMode() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Chosen(int index);
    // A key pressed while the list is open; true when it was the window's shortcut.
    bool ListKeyPressed(const QKeyEvent* key);

    QComboBox* combo;
    QAbstractItemView* list = nullptr; // the drop-down list, once it exists
    int shownValue = 0; // value of the item on show before the operator's choice
};

} // namespace ui
