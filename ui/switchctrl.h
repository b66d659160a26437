#pragma once

// The two-state kinds and the push button: command button, toggle button, check box and
// LED. Buttons are flat, with a face colour the program sets (light grey by default).

#include "control.h"

class QCheckBox;
class QPushButton;

namespace ui {

class LedLamp;

// What command and toggle buttons share: the flat face whose colour the program sets.
class ButtonBase : public Control {
    Q_OBJECT
public:
    ButtonBase(const ControlDesc& desc, int panelHandle, QWidget* parent, bool checkable);
    int SetIntAttribute(int attribute, int value) override;
    int GetIntAttribute(int attribute, int* value) const override;

protected:
    void ApplyLook() override;
    void ApplyOwnLabel(const QString& text) override;

    QPushButton* button;
};

// "command": commits when pressed.
class CommandControl final : public ButtonBase {
    Q_OBJECT
public:
    CommandControl(const ControlDesc& desc, int panelHandle, QWidget* parent);
};

// "toggle": a button that stays in or out; 1 while in.
class ToggleControl final : public ButtonBase {
    Q_OBJECT
public:
    ToggleControl(const ControlDesc& desc, int panelHandle, QWidget* parent);
    int SetNumber(double value) override;
    int GetNumber(double* value) const override;
    void ShortcutActivated() override;
};

// "checkbox": a box with its label beside it; 1 while ticked.
class CheckBoxControl final : public Control {
    Q_OBJECT
public:
    CheckBoxControl(const ControlDesc& desc, int panelHandle, QWidget* parent);
    int SetNumber(double value) override;
    int GetNumber(double* value) const override;
    void ShortcutActivated() override;

protected:
    void ApplyOwnLabel(const QString& text) override;
    void ApplyScale() override;

private:
    QCheckBox* box;
};

// "led": a round lamp with its label beside it, lit (onColor) for a non-zero value.
class LedControl final : public Control {
    Q_OBJECT
public:
    LedControl(const ControlDesc& desc, int panelHandle, QWidget* parent);
    int SetNumber(double value) override;
    int GetNumber(double* value) const override;
    bool Lit() const { return lit; }

protected:
    void ApplyOwnLabel(const QString& text) override;
    void ApplyFaded() override;

private:
    LedLamp* lamp;
    bool lit = false;
};

// The style of a flat button with the given face colour (0xRRGGBB).
QString ButtonStyle(int face, int text);

// The text of a dimmed button on its (dimmed) face: grey, the look of a button out of use,
// as long as that still reads against the face; on a strong colour (a running start
// button, red while it runs and dimmed with the other transfer buttons) black or white,
// whichever reads better.
QColor DimmedTextColour(const QColor& dimmedFace);

// The contrast ratio of two colours, 1 (none) to 21 (black on white), as readability
// guidelines measure it from their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);

} // namespace ui
