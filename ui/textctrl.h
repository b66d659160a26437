#pragma once

// The text kinds: one-line entry (which the program may turn into a combo box or a
// password field), one-line display, multi-line text box and static text message.

#include "control.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ui {

// "string": commits on Enter and on leaving the field after a change (in hot mode on
// every keystroke); never takes more than its maximum length.
class StringControl final : public Control {
    Q_OBJECT
public:
    StringControl(const ControlDesc& desc, int panelHandle, QWidget* parent);

    int SetText(const QString& text) override;
    int GetText(QString* text) const override;
    int SetIntAttribute(int attribute, int value) override;
    int GetIntAttribute(int attribute, int* value) const override;

    // The list operations act on the combo box's entries once it is one.
    int InsertItem(int index, const QString& label, int value) override;
    int DeleteItems(int index, int count) override;
    int ItemCount() const override;
    int ItemValue(int index, int* value) const override;
    int ItemLabel(int index, QString* label) const override;
    QWidget* FocusWidget() const override;
    void FinishEntry() override { LeftField(); }

    int ConvertToComboBox();
    int ConvertToPasswordField(QChar mask, int maxLength);
    bool IsComboBox() const { return combo != nullptr; }

private:
    void Connect(QLineEdit* line);
    void EnterPressed();
    void LeftField();
    QLineEdit* Line() const;

    QLineEdit* edit;
    QComboBox* combo = nullptr;
    QString committed; // the text at the last commit or the program's last setting
};

// A one-line text that ends in "..." where the field is too narrow for it; the whole
// text is its tool tip then.
class ElidingLabel;

// "textdisplay": one line of text in a sunken frame; shows only.
class TextDisplayControl final : public Control {
    Q_OBJECT
public:
    TextDisplayControl(const ControlDesc& desc, int panelHandle, QWidget* parent);
    int SetText(const QString& text) override;
    int GetText(QString* text) const override;

protected:
    void ApplyLook() override;

private:
    ElidingLabel* text;
};

// "textbox": lines of text; read-only in indicator mode, otherwise it commits when the
// operator leaves it after a change.
class TextBoxControl final : public Control {
    Q_OBJECT
public:
    TextBoxControl(const ControlDesc& desc, int panelHandle, QWidget* parent);
    int SetText(const QString& text) override;
    int GetText(QString* text) const override;

protected:
    void ApplyMode() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* box;
    QString committed;
};

// "textmsg": static text, its label. Without a callback it lets clicks through to the panel.
class TextMessageControl final : public Control {
    Q_OBJECT
public:
    TextMessageControl(const ControlDesc& desc, int panelHandle, QWidget* parent);
    int SetText(const QString& text) override;
    int GetText(QString* text) const override;

protected:
    void ApplyLook() override;
    void ApplyOwnLabel(const QString& text) override;

private:
    QLabel* text;
};

} // namespace ui
