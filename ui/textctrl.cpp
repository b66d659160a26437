/*
 * Puts Qt text widgets behind the Control interface: entry line, display line, text box and static
 * message. The two controls that take typing keep the last committed text and compare the widget
 * with it, so text set by the program is not mistaken for an operator's change; PostCommit reports
 * real ones. A string control reaches its line edit through Line(), because ConvertToComboBox can
 * replace the widget during its life. The display control holds its full text apart from the
 * shortened one on screen, and the message control uses its label as its text.
 */
#include "textctrl.h"

#include "comboitems.h"
#include "userint.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>

#include <algorithm>

namespace ui {

namespace {

// Holds the operator to a string's maximum length. A validator and not the line edit's own
// limit: that would also cut a longer text the program sets, and the program's texts are
// shown whole. Such a text may still be shortened by the operator, never lengthened.
class LengthValidator final : public QValidator {
public:
    // The limit is held by pointer, so a later change of the maximum length applies without a new
    // validator; the int must outlive the line edit, which owns this object.
    LengthValidator(QLineEdit* line, int* limit_)
        : QValidator(line), limit(limit_), before(line->text()) {
        // The line edit already holds the new text when it asks; remember the one before.
        connect(line, &QLineEdit::textChanged, this,
                [this](const QString& text) { before = text; });
    }
    // A limit of 0 or less means none. With limit 5 and 8 characters set by the program, deleting
    // one gives 7 < 8, Intermediate, and the edit stands; typing one gives 9, Invalid, and is
    // refused. QLineEdit raises returnPressed and editingFinished only for Acceptable text, so the
    // field must be down to 5 before those commit.
    State validate(QString& input, int&) const override {
        if (*limit <= 0 || input.size() <= *limit) {
            return Acceptable;
        }
        return input.size() < before.size() ? Intermediate : Invalid;
    }

private:
    int* limit;
    QString before;
};

} // namespace

StringControl::StringControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : Control(desc_, panelHandle_, parent), edit(new QLineEdit(this)),
      committed(desc_.defaultText) {
    edit->setText(desc.defaultText);
    Connect(edit);
    SetField(edit, LabelPlace::Above);
}

// Serves both the first line edit and the combo box's. The validator copies the line's present
// text as its starting point, so set the text before calling this.
void StringControl::Connect(QLineEdit* line) {
    line->setValidator(new LengthValidator(line, &desc.maxLength));
    connect(line, &QLineEdit::returnPressed, this, &StringControl::EnterPressed);
    connect(line, &QLineEdit::editingFinished, this, &StringControl::LeftField);
    // textEdited comes from typing, not from setText, so SetText posts no commit in hot mode.
    connect(line, &QLineEdit::textEdited, this, [this] {
        if (mode == MODE_HOT && Operable()) {
            committed = Line()->text();
            PostCommit(true);
        }
    });
}

QLineEdit* StringControl::Line() const {
    return combo != nullptr ? combo->lineEdit() : edit;
}

QWidget* StringControl::FocusWidget() const {
    return combo != nullptr ? static_cast<QWidget*>(combo) : edit;
}

// Enter commits even unchanged text and passes on whether it differed. QLineEdit raises
// editingFinished right after returnPressed; committed is already updated by then, so LeftField
// posts nothing more.
void StringControl::EnterPressed() {
    if (!Operable()) {
        return;
    }
    const QString text = Line()->text();
    const bool changed = text != committed;
    committed = text;
    PostCommit(changed);
}

void StringControl::LeftField() {
    if (Operable() && Line()->text() != committed) {
        committed = Line()->text();
        PostCommit(true);
    }
}

int StringControl::SetText(const QString& text) {
    if (combo != nullptr) {
        combo->setEditText(text);
    } else {
        edit->setText(text);
    }
    // Read back from the widget, so later comparisons are against what the field really holds.
    committed = Line()->text();
    return 0;
}

int StringControl::GetText(QString* text) const {
    *text = Line()->text();
    return 0;
}

int StringControl::SetIntAttribute(int attribute, int value) {
    if (attribute == attr::MaxEntryLength) {
        if (value < 0) {
            return UIE_BAD_VALUE;
        }
        // Text already in the field is not cut; the validator applies the new limit at the next
        // edit.
        desc.maxLength = value;
        return 0;
    }
    return Control::SetIntAttribute(attribute, value);
}

int StringControl::GetIntAttribute(int attribute, int* value) const {
    if (attribute == attr::MaxEntryLength) {
        *value = desc.maxLength;
        return 0;
    }
    return Control::GetIntAttribute(attribute, value);
}

// Converting twice is harmless. The text moves over and committed stays as it was, so a change not
// yet committed still counts as one.
int StringControl::ConvertToComboBox() {
    if (combo != nullptr) {
        return 0;
    }
    const QString text = edit->text();
    combo = new QComboBox(this);
    combo->setEditable(true);
    // The program keeps the list itself (most recent first, at most ten): Enter must not
    // add the typed text on its own.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->setEditText(text);
    Connect(combo->lineEdit());
    // Choosing a list entry counts as Enter, so picking the same entry again also commits, as
    // unchanged.
    connect(combo, &QComboBox::activated, this, [this] { EnterPressed(); });
    delete edit;
    edit = nullptr;
    // The old line edit is gone, so field must point to the combo box before the look and layout
    // are applied again.
    field = combo;
    WatchMouse(combo);
    // A child widget created after its parent is shown stays hidden until shown explicitly.
    combo->show();
    ApplyLook();
    Relayout();
    return 0;
}

// Changes the display alone: GetText still returns the typed characters. The style property takes
// the mask as its Unicode number, 42 for an asterisk.
int StringControl::ConvertToPasswordField(QChar mask, int maxLength) {
    if (combo != nullptr || maxLength < 0) {
        return UIE_BAD_VALUE;
    }
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(mask.unicode()));
    desc.maxLength = maxLength;
    return 0;
}

int StringControl::InsertItem(int index, const QString& itemLabel, int itemValue) {
    if (combo == nullptr) {
        return UIE_BAD_VALUE;
    }
    // Changing the list must not change what stands in the field.
    const QString text = combo->currentText();
    const int status = InsertComboItem(combo, index, itemLabel, itemValue);
    // A combo box selects the first entry added to an empty list and writes it into the field;
    // this puts the operator's text back.
    combo->setEditText(text);
    return status;
}

int StringControl::DeleteItems(int index, int count) {
    if (combo == nullptr) {
        return UIE_BAD_VALUE;
    }
    const QString text = combo->currentText();
    const int status = DeleteComboItems(combo, index, count);
    combo->setEditText(text);
    return status;
}

// -1 means there is no list at all, 0 an empty one.
int StringControl::ItemCount() const {
    return combo != nullptr ? combo->count() : -1;
}

int StringControl::ItemValue(int index, int* value) const {
    return combo != nullptr ? ComboItemValue(combo, index, value) : UIE_BAD_VALUE;
}

int StringControl::ItemLabel(int index, QString* itemLabel) const {
    return combo != nullptr ? ComboItemLabel(combo, index, itemLabel) : UIE_BAD_VALUE;
}

class ElidingLabel final : public QLabel {
public:
    using QLabel::QLabel;
    const QString& Full() const { return full; }
    void SetFull(const QString& value) {
        if (value != full) {
            full = value;
            Elide();
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Elide();
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            Elide();
        }
    }

private:
    void Elide() {
        // QLabel with a frame indents its text by half an "x", so a whole "x" is kept free besides
        // the margins: 100 pixels inside the frame, margin 3 and an "x" of 6 leave 88.
        const int room =
            contentsRect().width() - 2 * margin() - fontMetrics().horizontalAdvance(u'x');
        const QString shown = fontMetrics().elidedText(full, Qt::ElideRight, std::max(0, room));
        // Setting a label's text can trigger a new layout and another resize, so unchanged text is
        // not set again.
        if (shown != text()) {
            setText(shown);
        }
        setToolTip(shown == full ? QString() : full);
    }

    QString full;
};

TextDisplayControl::TextDisplayControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : Control(desc_, panelHandle_, parent), text(new ElidingLabel(this)) {
    // Plain text: a sensor's identification is shown as it came, never read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    text->setMargin(3);
    text->SetFull(desc.defaultText);
    SetField(text, LabelPlace::Above);
}

int TextDisplayControl::SetText(const QString& value) {
    text->SetFull(value);
    return 0;
}

// Returns the full text, even while the label shows it shortened.
int TextDisplayControl::GetText(QString* value) const {
    *value = text->Full();
    return 0;
}

void TextDisplayControl::ApplyLook() {
    if (desc.color == NO_COLOUR) {
        QPalette p = text->palette();
        p.setColor(QPalette::Window, Qt::white);
        text->setPalette(p);
    }
    Control::ApplyLook();
    // Set after the base call, so the transparent colour decides the filling last.
    text->setAutoFillBackground(desc.color != VAL_TRANSPARENT);
}

TextBoxControl::TextBoxControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : Control(desc_, panelHandle_, parent), box(new QPlainTextEdit(this)),
      committed(desc_.defaultText) {
    box->setPlainText(desc.defaultText);
    // Tab leaves the box, which leads to the commit, instead of entering a tab character.
    box->setTabChangesFocus(true);
    SetField(box, LabelPlace::Above);
}

int TextBoxControl::SetText(const QString& value) {
    box->setPlainText(value);
    committed = value;
    return 0;
}

int TextBoxControl::GetText(QString* value) const {
    *value = box->toPlainText();
    return 0;
}

void TextBoxControl::ApplyMode() {
    box->setReadOnly(mode == MODE_INDICATOR);
}

// Updating committed first keeps a second focus loss with the same text from committing again. The
// event still goes on to Control.
bool TextBoxControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == box && Operable() &&
        box->toPlainText() != committed) {
        committed = box->toPlainText();
        PostCommit(true);
    }
    return Control::eventFilter(watched, event);
}

TextMessageControl::TextMessageControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : Control(desc_, panelHandle_, parent), text(new QLabel(desc_.label, this)) {
    text->setTextFormat(Qt::PlainText);
    constexpr Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // An alignment outside 0 to 2 takes the nearer end: -1 gives left, 7 gives right.
    text->setAlignment(aligns[std::clamp(desc.align, 0, 2)] | Qt::AlignVCenter);
    if (desc.callback.isEmpty()) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    SetField(text, LabelPlace::Own);
}

// Goes through the label attribute because GetText answers from desc.label.
int TextMessageControl::SetText(const QString& value) {
    return SetStringAttribute(attr::LabelText, value);
}

int TextMessageControl::GetText(QString* value) const {
    *value = desc.label;
    return 0;
}

void TextMessageControl::ApplyOwnLabel(const QString& value) {
    text->setText(value);
}

void TextMessageControl::ApplyLook() {
    Control::ApplyLook();
    // Text messages lie on the panel's own background unless the file or program gives one.
    text->setAutoFillBackground(desc.color != NO_COLOUR && desc.color != VAL_TRANSPARENT);
}

} // namespace ui
