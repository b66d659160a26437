// Controls: values, attributes, the active control and controls made at run time.

#include "userint.h"

#include "control.h"
#include "controlfactory.h"
#include "panel.h"
#include "uistate.h"
#include "userint_lookup.h"

#include <cmath>
#include <limits>

namespace ui {

namespace {

// How a control stores an attribute, whatever type the caller passes. None marks a number that
// TypeOf does not list.
enum class AttrType { None, Int, Double, String };

// The single place that ties an attribute to its type. All the SetCtrlAttribute and
// GetCtrlAttribute overloads choose the control's accessor by it, so an attribute missing here is
// refused with UIE_BAD_ATTRIBUTE for reading and writing alike, even if the control knows it.
AttrType TypeOf(int attribute) {
    switch (attribute) {
    case attr::Min:
    case attr::Max:
        return AttrType::Double;
    case attr::LabelText:
        return AttrType::String;
    case attr::Dimmed:
    case attr::Visible:
    case attr::CmdButtonColor:
    case attr::TextBgColor:
    case attr::TextColor:
    case attr::Precision:
    case attr::CtrlMode:
    case attr::PointsPerScreen:
    case attr::MaxEntryLength:
    case attr::TextPointSize:
    case attr::Top:
    case attr::Left:
    case attr::Width:
    case attr::Height:
    case attr::FrameColor:
    case attr::Faded:
        return AttrType::Int;
    default:
        return AttrType::None;
    }
}

// A double toward zero as the program's int: NaN gives 0, the ends of the range hold.
int TruncToInt(double v) {
    // NaN must be caught first: the clamp would let it through, and converting it to int is
    // undefined.
    if (std::isnan(v)) {
        return 0;
    }
    // The clamp comes before the cast because converting an out-of-range double is undefined too.
    // So 2.9 gives 2, -2.9 gives -2, and 1e12 gives the largest int.
    return static_cast<int>(std::clamp(std::trunc(v), double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

} // namespace

int SetCtrlVal(int panel, int control, int value) {
    return SetCtrlVal(panel, control, double(value));
}

// Without this overload a call with an unsigned value would be ambiguous between int and double.
// Going straight to double also keeps values above the int range positive.
int SetCtrlVal(int panel, int control, unsigned value) {
    return SetCtrlVal(panel, control, double(value));
}

// The integer overloads end here as well, so a control receives numbers in one form only, through
// SetNumber.
int SetCtrlVal(int panel, int control, double value) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    return c != nullptr ? c->SetNumber(value) : error;
}

int SetCtrlVal(int panel, int control, const QString& value) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    return c != nullptr ? c->SetText(value) : error;
}

int SetCtrlVal(int panel, int control, const char* value) {
    // Refused before the conversion, since fromUtf8 would turn a null pointer into an empty string
    // and the control would be blanked without an error.
    if (value == nullptr) {
        return UIE_BAD_VALUE;
    }
    return SetCtrlVal(panel, control, QString::fromUtf8(value));
}

int GetCtrlVal(int panel, int control, double* value) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    // A failed lookup outranks a null output, the reverse of the table getters. Fail is called
    // with a null pointer when the output is missing, so it must accept one.
    if (c == nullptr || value == nullptr) {
        return Fail(value, c == nullptr ? error : UIE_BAD_VALUE);
    }
    const int result = c->GetNumber(value);
    return result < 0 ? Fail(value, result) : 0;
}

int GetCtrlVal(int panel, int control, int* value) {
    double v = 0;
    // Reads into a local through the double overload, which brings its lookup and error handling
    // along. The null test comes afterwards, so a bad panel or control is reported first.
    const int result = GetCtrlVal(panel, control, &v);
    if (result < 0 || value == nullptr) {
        return Fail(value, result < 0 ? result : UIE_BAD_VALUE);
    }
    *value = TruncToInt(v);
    return 0;
}

// Wraps where the int overload stops at the ends of its range: 70000 reads as 70000 - 65536 =
// 4464. The bounds of 9.0e18 lie just inside the 64-bit integer range, which keeps the first cast
// defined, and NaN reads as 0.
int GetCtrlVal(int panel, int control, uint16_t* value) {
    double v = 0;
    const int result = GetCtrlVal(panel, control, &v);
    if (result < 0 || value == nullptr) {
        return Fail(value, result < 0 ? result : UIE_BAD_VALUE);
    }
    // Toward zero, then the low 16 bits of the two's-complement number (-1 reads 65535).
    const double whole = std::isnan(v) ? 0.0 : std::clamp(std::trunc(v), -9.0e18, 9.0e18);
    *value = static_cast<uint16_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(whole)) &
                                   0xFFFFu);
    return 0;
}

int GetCtrlVal(int panel, int control, QString* value) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    if (c == nullptr || value == nullptr) {
        return Fail(value, c == nullptr ? error : UIE_BAD_VALUE);
    }
    const int result = c->GetText(value);
    return result < 0 ? Fail(value, result) : 0;
}

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    if (c == nullptr) {
        return error;
    }
    // The attribute's type decides the accessor, not the argument's: an int given for attr::Max is
    // widened to double. A string attribute is a known attribute with the wrong kind of value,
    // hence UIE_BAD_VALUE; an unlisted one leaves the switch for UIE_BAD_ATTRIBUTE.
    switch (TypeOf(attribute)) {
    case AttrType::Int:
        return c->SetIntAttribute(attribute, value);
    case AttrType::Double:
        return c->SetDoubleAttribute(attribute, value);
    case AttrType::String:
        return UIE_BAD_VALUE;
    case AttrType::None:
        break;
    }
    return UIE_BAD_ATTRIBUTE;
}

int SetCtrlAttribute(int panel, int control, int attribute, double value) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    if (c == nullptr) {
        return error;
    }
    switch (TypeOf(attribute)) {
    case AttrType::Int:
        // An integer attribute takes a double only when nothing is lost: 3.0 is stored as 3, while
        // 3.5 is refused rather than rounded. NaN fails the first test, as it is unequal to
        // itself, and infinity fails the second, so the cast below sees only values that fit.
        if (std::trunc(value) != value || std::abs(value) > std::numeric_limits<int>::max()) {
            return UIE_BAD_VALUE;
        }
        return c->SetIntAttribute(attribute, static_cast<int>(value));
    case AttrType::Double:
        return c->SetDoubleAttribute(attribute, value);
    case AttrType::String:
        return UIE_BAD_VALUE;
    case AttrType::None:
        break;
    }
    return UIE_BAD_ATTRIBUTE;
}

int SetCtrlAttribute(int panel, int control, int attribute, const QString& value) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    if (c == nullptr) {
        return error;
    }
    const AttrType type = TypeOf(attribute);
    // An unlisted attribute is sorted out first, so that UIE_BAD_VALUE below means a numeric
    // attribute given a string.
    if (type == AttrType::None) {
        return UIE_BAD_ATTRIBUTE;
    }
    return type == AttrType::String ? c->SetStringAttribute(attribute, value) : UIE_BAD_VALUE;
}

int GetCtrlAttribute(int panel, int control, int attribute, int* value) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    if (c == nullptr || value == nullptr) {
        return Fail(value, c == nullptr ? error : UIE_BAD_VALUE);
    }
    // Starts as the answer for an unlisted attribute; the None case leaves it as it is.
    int result = UIE_BAD_ATTRIBUTE;
    switch (TypeOf(attribute)) {
    case AttrType::Int:
        result = c->GetIntAttribute(attribute, value);
        break;
    case AttrType::Double: {
        // The control writes a double, so it needs a local before the result is cut to int: a
        // maximum of 9.7 reads as 9. Should the read fail, the error is still handled after the
        // switch.
        double v = 0;
        result = c->GetDoubleAttribute(attribute, &v);
        *value = TruncToInt(v);
        break;
    }
    case AttrType::String:
        result = UIE_BAD_VALUE;
        break;
    case AttrType::None:
        break;
    }
    return result < 0 ? Fail(value, result) : 0;
}

int GetCtrlAttribute(int panel, int control, int attribute, double* value) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    if (c == nullptr || value == nullptr) {
        return Fail(value, c == nullptr ? error : UIE_BAD_VALUE);
    }
    int result = UIE_BAD_ATTRIBUTE;
    switch (TypeOf(attribute)) {
    case AttrType::Int: {
        // The accessor writes an int, which the caller's double cannot receive directly; the
        // widening loses nothing.
        int v = 0;
        result = c->GetIntAttribute(attribute, &v);
        *value = v;
        break;
    }
    case AttrType::Double:
        result = c->GetDoubleAttribute(attribute, value);
        break;
    case AttrType::String:
        result = UIE_BAD_VALUE;
        break;
    case AttrType::None:
        break;
    }
    return result < 0 ? Fail(value, result) : 0;
}

int GetCtrlAttribute(int panel, int control, int attribute, QString* value) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    if (c == nullptr || value == nullptr) {
        return Fail(value, c == nullptr ? error : UIE_BAD_VALUE);
    }
    const AttrType type = TypeOf(attribute);
    // Only a string attribute reaches the control. Numbers are not formatted as text here; asking
    // for one as a string gives UIE_BAD_VALUE.
    const int result = type == AttrType::String ? c->GetStringAttribute(attribute, value)
                       : type == AttrType::None ? UIE_BAD_ATTRIBUTE
                                                : UIE_BAD_VALUE;
    return result < 0 ? Fail(value, result) : 0;
}

int SetActiveCtrl(int panel, int control) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    if (c == nullptr) {
        return error;
    }
    // The panel is not tested again because the lookup above has already found a control on it.
    // The number is stored before the focus moves, so code that runs on the focus change reads the
    // new one from GetActiveCtrl. It is stored as well for a control that has no focus widget.
    FindPanel(panel)->activeControl = control;
    if (QWidget* focus = c->FocusWidget()) {
        focus->setFocus(Qt::OtherFocusReason);
    }
    return 0;
}

int GetActiveCtrl(int panel) {
    Panel* p = FindPanel(panel);
    // The control number and the error share the return value, so callers must check for
    // UIE_NO_PANEL before using it.
    return p != nullptr ? p->activeControl : UIE_NO_PANEL;
}

int NewCtrl(int panel, CtrlKind kind, const QString& label, int top, int left) {
    Panel* p = FindPanel(panel);
    if (p == nullptr) {
        return UIE_NO_PANEL;
    }
    ControlDesc desc;
    // The number comes from the panel itself, so it cannot clash with a control already there. It
    // is also the return value, by which the caller addresses the control from then on.
    desc.id = p->UnusedControlId();
    desc.kind = kind;
    desc.label = label;
    desc.top = top;
    desc.left = left;
    // A table starts with one cell of 0.0, one row labelled 1 and one blank column label, so cells
    // and labels agree in number. These are filled in for every kind of control, not just tables.
    desc.table.cells = {0.0};
    desc.table.rowLabels = {QStringLiteral("1")};
    desc.table.columnLabels = {QString()};
    Control* c = CreateControl(desc, p);
    p->AddControl(c);
    return desc.id;
}

int DiscardCtrl(int panel, int control) {
    int error = 0;
    // The lookup serves only as a test that the control exists; the removal itself is left to the
    // panel.
    if (Lookup(panel, control, &error) == nullptr) {
        return error;
    }
    FindPanel(panel)->DiscardControl(control);
    return 0;
}

QWidget* ControlWidget(int panel, int control) {
    int error = 0;
    // The error code is dropped: callers get nullptr without learning whether the panel or the
    // control was wrong.
    return Lookup(panel, control, &error);
}

} // namespace ui
