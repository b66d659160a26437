/*
 * Puts the button, toggle, check box and LED controls on top of Qt widgets. An operator's click or
 * shortcut changes the widget first and then reaches the program through PostCommit, provided
 * Operable() allows it. Values the program sets go straight to the widget with setChecked, which
 * does not emit clicked, so they post no commit. Button colours live in desc and reach the screen
 * as a style sheet that ButtonStyle builds. The LED keeps its own lit flag, and its lamp widget
 * reads that flag back from the control each time it paints.
 */
#include "switchctrl.h"

#include "userint.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Both the style and GetIntAttribute use this for a button without a colour, so the program reads
// back the face that is drawn.
constexpr int kDefaultFace = 0xE0E0E0;

QString Hex(const QColor& c) {
    return c.name(QColor::HexRgb);
}
} // namespace

// Each channel is made linear before weighting. Taking the larger luminance on top makes the order
// of the arguments irrelevant, and the 0.05 keeps the divisor above zero. Black (0) and white (1)
// give 1.05 / 0.05 = 21.
double ContrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Pure red has luminance 0.2126, so the grey (about 0.323) reaches only about 1.42 and is dropped;
// black at about 5.25 then beats white at 4.0. A tie goes to black.
QColor DimmedTextColour(const QColor& dimmedFace) {
    const QColor grey(0x9A, 0x9A, 0x9A);
    // Grey on the light faces keeps its look of a button out of use and still reads.
    constexpr double readable = 1.6;
    if (ContrastRatio(grey, dimmedFace) >= readable) {
        return grey;
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ContrastRatio(black, dimmedFace) >= ContrastRatio(white, dimmedFace) ? black : white;
}

// The rules have equal weight, so a later one wins where two match. The disabled rule must stay
// last: a dimmed toggle that is in takes its colours from there, yet keeps the bold text and the
// wider border of the checked rule.
QString ButtonStyle(int face, int text) {
    const QColor f = ToQColor(face == NO_COLOUR || face == VAL_TRANSPARENT ? kDefaultFace : face);
    const QColor t = ToQColor(text == NO_COLOUR ? 0x000000 : text);
    // Flat faces whose colour carries the meaning (active switch, operation running), a
    // sunken, framed look for a toggle that is in, and plainly greyed text when dimmed.
    return QStringLiteral(
               "QPushButton { background-color: %1; color: %2; border: 1px solid #8c8c8c;"
               " border-radius: 3px; padding: 2px 6px; }"
               "QPushButton:hover { border-color: #4a78b0; }"
               "QPushButton:focus { border-color: #2d5f9a; }"
               "QPushButton:pressed { background-color: %3; }"
               "QPushButton:checked { background-color: %4; border: 2px solid #2d5f9a;"
               " font-weight: bold; }"
               "QPushButton:disabled { color: %6; border-color: #c4c4c4;"
               " background-color: %5; }")
        .arg(Hex(f), Hex(t), Hex(f.darker(115)), Hex(f.darker(125)), Hex(f.lighter(106)),
             Hex(DimmedTextColour(f.lighter(106))));
}

ButtonBase::ButtonBase(const ControlDesc& desc_, int panelHandle_, QWidget* parent, bool checkable)
    : Control(desc_, panelHandle_, parent), button(new QPushButton(desc_.label, this)) {
    // An auto-default button in a dialog would be pressed by Enter while it has the focus.
    button->setAutoDefault(false);
    // Must come before setChecked, which does nothing on a button that is not checkable.
    button->setCheckable(checkable);
    button->setChecked(checkable && desc.defaultValue != 0);
    SetField(button, LabelPlace::Own);
}

void ButtonBase::ApplyLook() {
    button->setStyleSheet(ButtonStyle(desc.color, desc.textColor));
    // Always a size of its own: a button under a style sheet with a font rule (the bold
    // face of a toggle that is in) holds on to the font it was polished with, so the
    // window's scaled font would never reach its label.
    QFont font = button->font();
    // Scaling starts from the described size or the application font, not from the button's
    // present size, so repeated calls do not add up.
    font.setPointSizeF(Scaled(desc.pointSize > 0 ? desc.pointSize
                                                 : QApplication::font(this).pointSizeF()));
    button->setFont(font);
}

void ButtonBase::ApplyOwnLabel(const QString& text) {
    button->setText(text);
}

int ButtonBase::SetIntAttribute(int attribute, int v) {
    if (attribute != attr::CmdButtonColor) {
        return Control::SetIntAttribute(attribute, v);
    }
    // A refused value leaves both the stored colour and the look as they were.
    if (!IsColour(v)) {
        return UIE_BAD_VALUE;
    }
    // The program colours buttons on every panel switch; restyle only on a real change.
    if (desc.color != v) {
        desc.color = v;
        ApplyLook();
    }
    return 0;
}

int ButtonBase::GetIntAttribute(int attribute, int* v) const {
    if (attribute == attr::CmdButtonColor) {
        *v = desc.color == NO_COLOUR ? kDefaultFace : desc.color;
        return 0;
    }
    return Control::GetIntAttribute(attribute, v);
}

CommandControl::CommandControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : ButtonBase(desc_, panelHandle_, parent, false) {
    connect(button, &QPushButton::clicked, this, [this] {
        if (Operable()) {
            // A command button holds no value, so the commit reports no change.
            PostCommit(false);
        }
    });
}

ToggleControl::ToggleControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : ButtonBase(desc_, panelHandle_, parent, true) {
    // Qt has already flipped the button when clicked arrives, so refusing the click means flipping
    // it back. Undoing it with setChecked emits no second clicked.
    connect(button, &QPushButton::clicked, this, [this](bool checked) {
        if (!Operable()) {
            button->setChecked(!checked); // an indicator shows, it does not switch
            return;
        }
        PostCommit(true);
    });
}

// Any non-zero value puts the button in, so -0.5 reads back as 1.
int ToggleControl::SetNumber(double v) {
    button->setChecked(v != 0);
    return 0;
}

int ToggleControl::GetNumber(double* v) const {
    *v = button->isChecked() ? 1 : 0;
    return 0;
}

// No click is involved here, so the flip and the commit are both done by hand. Operable() is asked
// first, which leaves nothing to undo.
void ToggleControl::ShortcutActivated() {
    if (Operable()) {
        button->setChecked(!button->isChecked());
        PostCommit(true);
    }
}

CheckBoxControl::CheckBoxControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : Control(desc_, panelHandle_, parent), box(new QCheckBox(desc_.label, this)) {
    box->setChecked(desc.defaultValue != 0);
    // As with the toggle, the tick has already changed when this runs and is put back if the
    // control may not be operated.
    connect(box, &QCheckBox::clicked, this, [this](bool checked) {
        if (!Operable()) {
            box->setChecked(!checked);
            return;
        }
        PostCommit(true);
    });
    SetField(box, LabelPlace::Own);
}

int CheckBoxControl::SetNumber(double v) {
    box->setChecked(v != 0);
    return 0;
}

int CheckBoxControl::GetNumber(double* v) const {
    *v = box->isChecked() ? 1 : 0;
    return 0;
}

void CheckBoxControl::ShortcutActivated() {
    if (Operable()) {
        box->setChecked(!box->isChecked());
        PostCommit(true);
    }
}

void CheckBoxControl::ApplyOwnLabel(const QString& text) {
    box->setText(text);
}

void CheckBoxControl::ApplyScale() {
    // The box grows with its label: the style draws it at a fixed size otherwise.
    const int side = static_cast<int>(std::lround(13 * SizeScale()));
    box->setStyleSheet(
        QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }").arg(side));
}

// The lamp and its label, drawn in one widget so that they line up at any size.
class LedLamp final : public QWidget {
public:
    // The owner is also the parent, so Qt deletes the lamp along with it and the pointer stays
    // valid. The lamp copies no state, so a change in the control needs only an update().
    LedLamp(LedControl* owner_, QWidget* parent) : QWidget(parent), owner(owner_) {}
    QString text;

    // With a font height of 16, h is 20: the lamp spans 2 to 18, the text starts at 24, and the
    // width of 26 plus the text leaves 2 pixels over.
    QSize sizeHint() const override {
        const int h = fontMetrics().height() + 4;
        return {h + 6 + fontMetrics().horizontalAdvance(text), h};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The lamp stops growing at 16 pixels. In a widget 30 high it starts at (30 - 16) / 2 = 7,
        // which keeps it centred.
        const int d = std::min(height(), 20) - 4;
        const QRectF lamp(2, (height() - d) / 2.0, d, d);
        const ControlDesc& desc = owner->Desc();
        const QColor on =
            desc.onColor != NO_COLOUR ? ToQColor(desc.onColor) : QColor(0x00, 0xC8, 0x00);
        const QColor off =
            desc.offColor != NO_COLOUR ? ToQColor(desc.offColor) : QColor(0x50, 0x50, 0x50);
        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        // Fading takes precedence over the lit state, so a faded lamp looks the same on or off.
        painter.setBrush(owner->Faded() ? FadedFill() : owner->Lit() ? on : off);
        painter.drawEllipse(lamp);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(QRectF(lamp.right() + 6, 0, width() - lamp.right() - 6, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }

private:
    LedControl* owner;
};

// The lamp is created before lit is set, which works because its constructor only stores the
// pointer and reads the state later, when painting.
LedControl::LedControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : Control(desc_, panelHandle_, parent), lamp(new LedLamp(this, this)),
      lit(desc_.defaultValue != 0) {
    lamp->text = desc.label;
    SetField(lamp, LabelPlace::Own);
}

int LedControl::SetNumber(double v) {
    // Compares on with on, not number with number: going from 1 to 5 causes no repaint.
    if (lit != (v != 0)) {
        lit = v != 0;
        lamp->update();
    }
    return 0;
}

int LedControl::GetNumber(double* v) const {
    *v = lit ? 1 : 0;
    return 0;
}

void LedControl::ApplyFaded() {
    lamp->update();
}

void LedControl::ApplyOwnLabel(const QString& text) {
    lamp->text = text;
    lamp->update();
}

} // namespace ui
