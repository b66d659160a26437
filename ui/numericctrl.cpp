#include "numericctrl.h"

#include "displaylabel.h"
#include "userint.h"

#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWheelEvent>

#include <cmath>

namespace ui {

NumericBase::NumericBase(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : Control(desc_, panelHandle_, parent), value(desc_.defaultValue) {}

QString NumericBase::Format(double v) const {
    if (desc.numeric.data != NumData::Double && desc.numeric.precision == 0) {
        return QString::number(static_cast<long long>(v));
    }
    return QString::number(v, 'f', desc.numeric.precision);
}

double NumericBase::Coerce(double v) const {
    // With precision 2, 3.14159 becomes 314.159, then 314, then 3.14. The clamp comes last so that
    // the limits win over the rounding: with a maximum of 0.125, an entry of 0.125 rounds to 0.13
    // and is brought back to 0.125.
    const double scale = std::pow(10.0, desc.numeric.precision);
    double rounded = std::round(v * scale) / scale;
    if (desc.numeric.data != NumData::Double) {
        rounded = std::round(rounded);
    }
    return std::clamp(rounded, desc.numeric.min, desc.numeric.max);
}

int NumericBase::SetNumber(double v) {
    if (!std::isfinite(v)) {
        return UIE_BAD_VALUE;
    }
    // Truncated before the comparison, so setting 5.9 on a whole-number control that holds 5
    // counts as no change.
    v = desc.numeric.data == NumData::Double ? v : std::trunc(v);
    // Displays get the same value frame after frame; and an entry the operator is typing
    // into keeps the typing when the program sets the value it already holds.
    if (v != value) {
        value = v;
        ShowValue();
    }
    return 0;
}

int NumericBase::GetNumber(double* v) const {
    *v = value;
    return 0;
}

// The comparison has to precede the store, and the commit follows it so that the new value is
// already in place. ShowValue runs even without a change, to turn a typed "5" into "5.00". Enter
// asks for a commit of an unchanged value; the arrows and leaving the field do not.
void NumericBase::OperatorSets(double v, bool commitUnchanged) {
    const bool changed = v != value;
    value = v;
    ShowValue();
    if (changed || commitUnchanged) {
        PostCommit(changed);
    }
}

int NumericBase::SetIntAttribute(int attribute, int v) {
    if (attribute == attr::Precision) {
        if (v < 0 || v > 15) {
            return UIE_BAD_VALUE;
        }
        // Only the display and later entries follow the new precision; the held value keeps its
        // digits.
        desc.numeric.precision = v;
        ShowValue();
        return 0;
    }
    if (attribute == attr::Min || attribute == attr::Max) {
        return SetDoubleAttribute(attribute, v);
    }
    return Control::SetIntAttribute(attribute, v);
}

int NumericBase::GetIntAttribute(int attribute, int* v) const {
    if (attribute == attr::Precision) {
        *v = desc.numeric.precision;
        return 0;
    }
    return Control::GetIntAttribute(attribute, v);
}

int NumericBase::SetDoubleAttribute(int attribute, double v) {
    if (attribute != attr::Min && attribute != attr::Max) {
        return Control::SetDoubleAttribute(attribute, v);
    }
    // The new limit is checked against the other one as it stands, so order matters: to move 0..10
    // to 20..30, set the maximum first, since a minimum of 20 is refused while the maximum is 10.
    // NaN needs its own test because lo > hi is false for it.
    const double lo = attribute == attr::Min ? v : desc.numeric.min;
    const double hi = attribute == attr::Max ? v : desc.numeric.max;
    if (std::isnan(v) || lo > hi) {
        return UIE_BAD_VALUE;
    }
    desc.numeric.min = lo;
    desc.numeric.max = hi;
    // The held value is not pulled into the new range, but the arrows may have to change state.
    ShowValue();
    return 0;
}

int NumericBase::GetDoubleAttribute(int attribute, double* v) const {
    if (attribute == attr::Min || attribute == attr::Max) {
        *v = attribute == attr::Min ? desc.numeric.min : desc.numeric.max;
        return 0;
    }
    return Control::GetDoubleAttribute(attribute, v);
}

// The entry field of a numeric control. The operator's text is checked keystroke by
// keystroke (only what can become a number of the control's format is accepted) and held
// to the range when the entry ends, so no value outside min..max gets in.
class NumberEdit final : public QAbstractSpinBox {
public:
    explicit NumberEdit(NumericControl* owner_) : QAbstractSpinBox(owner_), owner(owner_) {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setFocusPolicy(Qt::StrongFocus);
        setKeyboardTracking(true);
        // textEdited fires for the operator's changes only, not for setText, so Show does not mark
        // the field as edited.
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Edited(); });
    }

    void Show(const QString& text) {
        if (lineEdit()->text() != text) {
            lineEdit()->setText(text);
        }
        edited = false;
    }

    QValidator::State validate(QString& input, int&) const override {
        const NumericDesc& n = owner->Desc().numeric;
        const QString t = input.trimmed();
        static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]*(\\.[0-9]*)?$"));
        if (t.size() > 24 || !shape.match(t).hasMatch()) {
            return QValidator::Invalid;
        }
        if (t.startsWith(u'-') && n.min >= 0) {
            return QValidator::Invalid;
        }
        const qsizetype point = t.indexOf(u'.');
        const int precision = owner->Desc().numeric.precision;
        // Counts the digits after the point: "1.234" has 5 - 1 - 1 = 3, too many for precision 2.
        // At precision 0 whole-number data refuses even a bare point.
        if (point >= 0 &&
            (t.size() - point - 1 > precision || (n.data != NumData::Double && precision == 0))) {
            return QValidator::Invalid;
        }
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok) {
            return QValidator::Intermediate; // "", "-", "." on the way to a number
        }
        // Out of range is not refused yet, because in a range of 10..100 the entry 50 has to pass
        // through 5.
        return v >= n.min && v <= n.max ? QValidator::Acceptable : QValidator::Intermediate;
    }

    void fixup(QString&) const override {}

    // What was typed counts, as when the operator leaves the field.
    void FinishEntry() { Finish(false); }

    void stepBy(int steps) override {
        if (!owner->Operable()) {
            return;
        }
        // A step starts from the typed number if there is one: with 5 held, 20 typed and an
        // increment of 1, the up arrow gives 21.
        double base = owner->Value();
        if (edited) {
            Parse(&base);
        }
        owner->OperatorSets(owner->Coerce(base + steps * owner->Desc().numeric.increment), false);
    }

protected:
    StepEnabled stepEnabled() const override {
        if (!owner->Operable()) {
            return StepNone;
        }
        StepEnabled e = StepNone;
        // The program may have set a value beyond the range; at 120 in 0..100 only the down arrow
        // works, and Coerce brings the step to 100.
        if (owner->Value() < owner->Desc().numeric.max) {
            e |= StepUpEnabled;
        }
        if (owner->Value() > owner->Desc().numeric.min) {
            e |= StepDownEnabled;
        }
        return e;
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            Finish(true);
            lineEdit()->selectAll();
            return;
        }
        QAbstractSpinBox::keyPressEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override {
        Finish(false);
        QAbstractSpinBox::focusOutEvent(event);
    }

    // The wheel turns only the field the operator is working in, never one it scrolls past.
    void wheelEvent(QWheelEvent* event) override {
        if (!hasFocus()) {
            event->ignore();
            return;
        }
        QAbstractSpinBox::wheelEvent(event);
    }

private:
    // Writes *v only on success; stepBy and Finish rely on this to keep the held value they put
    // there beforehand.
    bool Parse(double* v) const {
        bool ok = false;
        const double parsed = lineEdit()->text().trimmed().toDouble(&ok);
        if (ok && std::isfinite(parsed)) {
            *v = parsed;
        }
        return ok && std::isfinite(parsed);
    }

    void Edited() {
        edited = true;
        double v = 0;
        if (owner->Mode() == MODE_HOT && Parse(&v) && v >= owner->Desc().numeric.min &&
            v <= owner->Desc().numeric.max) {
            const bool changed = v != owner->Value();
            // Stored without ShowValue, which would reformat the text under the operator's cursor.
            // The edited flag stays set, so Finish still tidies the text later, without a second
            // commit if the value is the same.
            owner->value = v;
            if (changed) {
                owner->PostCommit(true);
            }
        }
    }

    // The end of an entry: Enter, or leaving the field after typing.
    void Finish(bool enter) {
        if (!owner->Operable() || (!edited && !enter)) {
            return;
        }
        double v = owner->Value();
        if (edited && !Parse(&v)) {
            Show(owner->Format(owner->Value())); // nothing usable typed: the value stays
            return;
        }
        // Enter coerces an untouched value too: 150 set by the program in 0..100 becomes 100 and
        // is committed as a change.
        owner->OperatorSets(owner->Coerce(v), enter);
    }

    NumericControl* owner;
    bool edited = false;
};

NumericControl::NumericControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : NumericBase(desc_, panelHandle_, parent), edit(new NumberEdit(this)) {
    SetField(edit, LabelPlace::Above);
    // Called here because NumericBase's constructor runs before edit exists, while ShowValue is
    // still pure virtual.
    ShowValue();
}

void NumericControl::FinishEntry() {
    edit->FinishEntry();
}

void NumericControl::ShowValue() {
    edit->Show(Format(value));
    edit->update(); // the arrows' enabled state follows the value
}

void NumericControl::ApplyMode() {
    const bool indicator = mode == MODE_INDICATOR;
    edit->setReadOnly(indicator);
    edit->setButtonSymbols(indicator ? QAbstractSpinBox::NoButtons
                                     : QAbstractSpinBox::UpDownArrows);
    edit->setFocusPolicy(indicator ? Qt::NoFocus : Qt::StrongFocus);
}

NumDisplayControl::NumDisplayControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : NumericBase(desc_, panelHandle_, parent), text(new DisplayLabel(this)) {
    text->setTextFormat(Qt::PlainText);
    text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    text->setLineWidth(1);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setMargin(3);
    text->setAutoFillBackground(true);
    SetField(text, LabelPlace::Above);
    ShowValue();
}

void NumDisplayControl::ShowValue() {
    const QString shown = Format(value);
    // Different values can look alike, such as 1.001 and 1.002 at precision 2, and then the label
    // is left alone.
    if (text->text() != shown) {
        text->setText(shown);
    }
}

void NumDisplayControl::ApplyLook() {
    QPalette p = text->palette();
    // A display's background is white unless the file or the program colours it.
    if (desc.color == NO_COLOUR) {
        p.setColor(QPalette::Window, Qt::white);
        text->setPalette(p);
    }
    Control::ApplyLook();
    text->setAutoFillBackground(desc.color != VAL_TRANSPARENT);
}

} // namespace ui
