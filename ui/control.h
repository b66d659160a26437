#pragma once

// The common part of every control on a panel: its description, label, place, colours,
// dimming and mode, the mouse events it reports, and the posting of commits. Each kind
// derives from it and supplies its field (the widget the operator works with) and the
// values and attributes that only it has.

#include "callbacks.h"
#include "paneldesc.h"

#include <QWidget>

class QLabel;

namespace ui {

class Control : public QWidget {
    Q_OBJECT
public:
    Control(const ControlDesc& desc, int panelHandle, QWidget* parent);

    int Id() const { return desc.id; }
    CtrlKind Kind() const { return desc.kind; }
    const ControlDesc& Desc() const { return desc; }
    int PanelHandle() const { return panelHandle; }
    bool Dimmed() const { return dimmed; }
    bool Faded() const { return faded; }
    // The scales of the window the control lies in (1 = the file's size): its place and
    // size follow the width's and the height's, its texts the smaller of them, so that
    // they fit; the attributes keep the file's units.
    void SetScale(double sx, double sy);
    void SetScale(double s) { SetScale(s, s); }
    double SizeScale() const { return sizeScale; }
    int Mode() const { return mode; }
    Callback callback = nullptr;

    // Values. The defaults refuse with UIE_BAD_VALUE: the kind holds no such value.
    virtual int SetNumber(double value);
    virtual int GetNumber(double* value) const;
    virtual int SetText(const QString& text);
    virtual int GetText(QString* text) const;

    // Attributes, each in its own type (int, double or string, see AttributeType). A kind
    // handles its own and passes the rest to these, which know the common ones.
    virtual int SetIntAttribute(int attribute, int value);
    virtual int SetDoubleAttribute(int attribute, double value);
    virtual int SetStringAttribute(int attribute, const QString& value);
    virtual int GetIntAttribute(int attribute, int* value) const;
    virtual int GetDoubleAttribute(int attribute, double* value) const;
    virtual int GetStringAttribute(int attribute, QString* value) const;

    // Lists of rings and combo boxes; other kinds refuse.
    virtual int InsertItem(int index, const QString& label, int value);
    virtual int DeleteItems(int index, int count);
    virtual int ItemCount() const; // -1 for kinds without a list
    virtual int ItemValue(int index, int* value) const;
    virtual int ItemLabel(int index, QString* label) const;

    // The control's shortcut key was pressed: act as if the operator had operated it.
    virtual void ShortcutActivated();
    // A shortcut key is about to act while the operator is typing into this control: what
    // was typed is taken (and committed) as if the operator had left the field, so that
    // the key acts on what the screen shows, as a click on its button would. The field
    // keeps the focus. Kinds without an entry do nothing.
    virtual void FinishEntry() {}
    // Where the keyboard focus goes when the program makes the control active.
    virtual QWidget* FocusWidget() const { return field; }

protected:
    enum class LabelPlace {
        Above, // a line above the field
        Own,   // the field shows the label itself (button face, chart title, text message)
    };

    // Installs the field and places label and field in the control's rectangle.
    void SetField(QWidget* field, LabelPlace place);
    // Re-reads geometry, label and colours into the widgets.
    void Relayout();
    // Posts EVENT_VAL_CHANGED (when the value changed) and EVENT_COMMIT to the callback,
    // with the two event words (a table gives the cell's row and column).
    void PostCommit(bool changed, int data1 = 0, int data2 = 0);
    // The operator may change the value (not dimmed, not an indicator).
    bool Operable() const { return !dimmed && mode != MODE_INDICATOR; }
    // The field's text, background and font after a change of colours or size.
    virtual void ApplyLook();
    // The field after a change of mode; the default does nothing.
    virtual void ApplyMode() {}
    // A kind that paints its value itself draws it faded or not; the default does nothing
    // (ApplyLook has run already).
    virtual void ApplyFaded() {}
    // A kind with sizes of its own (a table's rows and columns) follows a new scale; the
    // default does nothing (fonts and place have been set already).
    virtual void ApplyScale() {}
    // A point size of the file at the control's scale.
    double Scaled(double pointSize) const { return pointSize * sizeScale; }
    // A width of the file at the control's scale.
    double ScaledX(double width) const { return width * scaleX; }
    // The label text where the field shows it itself.
    virtual void ApplyOwnLabel(const QString& text);
    // Starts reporting mouse events of w and everything inside it.
    void WatchMouse(QWidget* w);

    bool eventFilter(QObject* watched, QEvent* event) override;

    ControlDesc desc; // the current state: place, label, colours, ranges
    int panelHandle;
    bool dimmed = false;
    bool faded = false;
    double sizeScale = 1.0; // the texts': the smaller of scaleX and scaleY
    double scaleX = 1.0;
    double scaleY = 1.0;
    int mode = MODE_NORMAL;
    QLabel* label = nullptr;
    QWidget* field = nullptr;

private:
    LabelPlace labelPlace = LabelPlace::Above;
};

// Colour 0xRRGGBB of the panel file and the attributes as a QColor (transparent for
// VAL_TRANSPARENT, invalid for NO_COLOUR).
QColor ToQColor(int colour);
// How a faded control draws what it shows: grey ink, and grey in place of a colour of its
// own (the green or red of a display, the fill of a bar, a lit lamp, the traces).
QColor FadedInk();
QColor FadedFill();
// A colour attribute value: 0xRRGGBB or VAL_TRANSPARENT.
bool IsColour(int value);

} // namespace ui
