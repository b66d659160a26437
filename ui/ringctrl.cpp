/*
 * Wraps a combo box whose items each carry an integer, and keeps the program's changes apart from
 * the operator's. The program sets the item or edits the list without a commit being posted; the
 * operator's pick, made in the list or by a shortcut key while it is open, ends in Chosen, which
 * posts one. Both paths update shownValue, against which the next pick is compared. The event
 * filter also keeps an indicator from being operated.
 */
#include "ringctrl.h"

#include "comboitems.h"
#include "userint.h"

#include "panel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>

#include <limits>

namespace ui {

RingControl::RingControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : Control(desc_, panelHandle_, parent), combo(new QComboBox(this)) {
    for (const RingItem& item : desc.items) {
        combo->addItem(item.label, item.value);
    }
    combo->setFocusPolicy(Qt::StrongFocus);
    // The items must be in the box first: SetNumber looks the default up among them.
    SetNumber(desc.defaultValue);
    // activated comes only from the operator's interaction, not from setCurrentIndex, so SetNumber
    // does not end in Chosen.
    connect(combo, &QComboBox::activated, this, &RingControl::Chosen);
    SetField(combo, LabelPlace::Above);
    list = combo->view();
    list->installEventFilter(this);
}

// A shortcut key of the window while the list is open: the list holds the keyboard, so
// the window would not see the key. The highlighted item is taken, as Enter would take
// it, and the key then acts on the value the screen shows.
bool RingControl::ListKeyPressed(const QKeyEvent* key) {
    auto* top = qobject_cast<Panel*>(window());
    const int combined = QKeyCombination(key->modifiers() & ~Qt::KeypadModifier,
                                         Qt::Key(key->key()))
                             .toCombined();
    if (top == nullptr || !top->BindsShortcut(combined)) {
        return false;
    }
    const int row = list->currentIndex().row();
    combo->hidePopup();
    if (row >= 0 && row != combo->currentIndex() && Operable()) {
        // setCurrentIndex does not emit activated, so Chosen is called by hand; the commit is thus
        // posted before the shortcut acts.
        combo->setCurrentIndex(row);
        Chosen(row);
    }
    top->ShortcutPressed(combined);
    return true;
}

void RingControl::Chosen(int index) {
    if (!Operable() || index < 0) {
        return;
    }
    const int chosen = combo->itemData(index).toInt();
    // Picking the item already shown still posts a commit, marked as unchanged.
    const bool changed = chosen != shownValue;
    shownValue = chosen;
    PostCommit(changed);
}

int RingControl::SetNumber(double v) {
    // The negated test also refuses NaN, and the range is checked before the cast, which is
    // undefined beyond int. 2.5 casts to 2, differs and is refused.
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) ||
        static_cast<int>(v) != v) {
        return UIE_BAD_VALUE;
    }
    const int index = combo->findData(static_cast<int>(v));
    if (index < 0) {
        return UIE_BAD_VALUE;
    }
    combo->setCurrentIndex(index);
    shownValue = static_cast<int>(v);
    return 0;
}

int RingControl::GetNumber(double* v) const {
    if (combo->currentIndex() < 0) {
        return UIE_INDEX;
    }
    *v = combo->currentData().toInt();
    return 0;
}

int RingControl::InsertItem(int index, const QString& itemLabel, int itemValue) {
    const int status = InsertComboItem(combo, index, itemLabel, itemValue);
    // An insertion can change the current item, as when the first one enters an empty box, so the
    // value is read again.
    if (status == 0 && combo->currentIndex() >= 0) {
        shownValue = combo->currentData().toInt();
    }
    return status;
}

int RingControl::DeleteItems(int index, int count) {
    const int status = DeleteComboItems(combo, index, count);
    // An emptied list has no current item; shownValue then keeps its last value.
    if (status == 0 && combo->currentIndex() >= 0) {
        shownValue = combo->currentData().toInt();
    }
    return status;
}

int RingControl::ItemCount() const {
    return combo->count();
}

int RingControl::ItemValue(int index, int* v) const {
    return ComboItemValue(combo, index, v);
}

int RingControl::ItemLabel(int index, QString* text) const {
    return ComboItemLabel(combo, index, text);
}

void RingControl::ApplyMode() {
    combo->setFocusPolicy(mode == MODE_INDICATOR ? Qt::NoFocus : Qt::StrongFocus);
}

bool RingControl::eventFilter(QObject* watched, QEvent* event) {
    if (list != nullptr && watched == list) {
        return event->type() == QEvent::KeyPress &&
               ListKeyPressed(static_cast<const QKeyEvent*>(event));
    }
    const bool taken = Control::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
        // An indicator shows its choice; the operator cannot open it.
        return taken || mode == MODE_INDICATOR;
    case QEvent::Wheel:
        // Scrolling past a ring must not change the sensor's settings.
        return taken || mode == MODE_INDICATOR || !combo->hasFocus();
    default:
        return taken;
    }
}

} // namespace ui
