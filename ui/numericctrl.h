#pragma once

// The numeric kinds: entry, display, slide and bar. They share a value held as a double,
// the data type of the file (whole numbers for u16 and i32), the range that limits what
// the operator can enter, and the number of digits shown after the point.

#include "control.h"

class QLabel;
class QSlider;

namespace ui {

class NumberEdit;
class LevelBar;

class NumericBase : public Control {
    Q_OBJECT
public:
    NumericBase(const ControlDesc& desc, int panelHandle, QWidget* parent);

    // From the program: not held to the range; whole-number data drops the fraction
    // (toward zero, as a C conversion does). Non-finite values are refused.
    int SetNumber(double value) override;
    int GetNumber(double* v) const override;
    int SetIntAttribute(int attribute, int v) override;
    int GetIntAttribute(int attribute, int* v) const override;
    int SetDoubleAttribute(int attribute, double v) override;
    int GetDoubleAttribute(int attribute, double* v) const override;

    double Value() const { return value; }
    // The value as the control shows it.
    QString Format(double v) const;
    // What the operator's entry becomes: held to the range, rounded to the digits shown.
    double Coerce(double v) const;

protected:
    // Shows the value after a change from the program or the operator.
    virtual void ShowValue() = 0;
    // Sets the value from the operator's side and commits it.
    void OperatorSets(double v, bool commitUnchanged);

    double value = 0.0;
};

// "numeric": a number entry with arrows; commits on Enter, on leaving an edited field and
// on every step of the arrows (in hot mode on every valid keystroke).
class NumericControl final : public NumericBase {
    Q_OBJECT
public:
    NumericControl(const ControlDesc& desc, int panelHandle, QWidget* parent);

    void FinishEntry() override;

protected:
    void ShowValue() override;
    void ApplyMode() override;

private:
    friend class NumberEdit;
    NumberEdit* edit;
};

// "numdisplay": a number in a sunken frame.
class NumDisplayControl final : public NumericBase {
    Q_OBJECT
public:
    NumDisplayControl(const ControlDesc& desc, int panelHandle, QWidget* parent);

protected:
    void ShowValue() override;
    void ApplyLook() override;

private:
    QLabel* text;
};

// "slide": a horizontal slider with its value beside it; commits when the operator lets
// go of it or moves it by keyboard or a click on its groove (in hot mode while dragging).
class SlideControl final : public NumericBase {
    Q_OBJECT
public:
    SlideControl(const ControlDesc& desc, int panelHandle, QWidget* parent);

protected:
    void ShowValue() override;
    void ApplyMode() override;

private:
    void SliderMoved(int position);
    void UpdateSliderRange();
    double Scale() const;

    QSlider* slider;
    QLabel* readout;
    bool fromProgram = false;
    double committed = 0.0;
};

// "bar": a vertical level between min and max; shows only.
class BarControl final : public NumericBase {
    Q_OBJECT
public:
    BarControl(const ControlDesc& desc, int panelHandle, QWidget* parent);

protected:
    void ShowValue() override;
    void ApplyLook() override;
    void ApplyFaded() override;

private:
    LevelBar* bar;
};

} // namespace ui
