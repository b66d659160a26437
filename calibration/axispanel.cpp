// The axis-scaling dialog of the calibration graph: fixed ranges for zooming into part of
// the curve. It stays open beside the main window; the values entered stay from one
// opening to the next.

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/popups.h"
#include "ui/userint.h"
#include "calibration/calibcallbacks.h"
#include "panels/callbacks.h"

namespace calibration {

namespace {

namespace S = uir::SCALEAXISP;

struct AxisRange {
    int minControl;
    int maxControl;
    ui::Axis axis;
    const char* message;
};

// X first: with both axes wrong the operator reads the X message first.
constexpr AxisRange axes[] = {
    {S::ScaleXMin, S::ScaleXMax, ui::Axis::X, "X AXIS MIN must be lower than X AXIS MAX"},
    {S::ScaleYMin, S::ScaleYMax, ui::Axis::LeftY, "Y AXIS MIN must be lower than Y AXIS MAX"},
};

struct ResetValue {
    int control;
    double value;
};

constexpr ResetValue resetValues[] = {
    {S::ScaleYMax, 2200.0},
    {S::ScaleYMin, 0.0},
    {S::ScaleXMax, 2100.0},
    {S::ScaleXMin, 0.0},
};

// Each axis whose limits are in order gets them; the other keeps its range.
void ScaleAxis() {
    const int panel = program::panelHandles.scaleaxispanel;
    for (const AxisRange& a : axes) {
        double lo = 0.0;
        double hi = 0.0;
        ui::GetCtrlVal(panel, a.minControl, &lo);
        ui::GetCtrlVal(panel, a.maxControl, &hi);
        if (hi > lo) {
            ui::SetAxisScalingMode(program::panelHandles.calibpanel3, uir::CALIBP3::GraphCalibBuf,
                                   a.axis, ui::ScaleMode::Manual, lo, hi);
        } else {
            ui::MessagePopup(QStringLiteral("ATTENTION!"), QString::fromLatin1(a.message));
        }
    }
}

void HideAxisPanel() {
    ui::HidePanel(program::panelHandles.scaleaxispanel);
}

int CBF_EditScaleAxis(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) {
        ScaleAxis();
    }
    return 0;
}

int CBF_ButtonScaleReset(int panel, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) {
        for (const ResetValue& r : resetValues) {
            ui::SetCtrlVal(panel, r.control, r.value);
        }
        ScaleAxis();
    }
    return 0;
}

int CBF_ButtonCloseScaleAxis(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) {
        HideAxisPanel();
    }
    return 0;
}

int CBF_ScaleAxisPanel(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_CLOSE) {
        HideAxisPanel();
    }
    return 0;
}

constexpr panels::CallbackBinding axisBindings[] = {
    {"CBF_EditScaleAxis", CBF_EditScaleAxis},
    {"CBF_ButtonScaleReset", CBF_ButtonScaleReset},
    {"CBF_ButtonCloseScaleAxis", CBF_ButtonCloseScaleAxis},
    {"CBF_ScaleAxisPanel", CBF_ScaleAxisPanel},
};

} // namespace

void RegisterAxisCallbacks() {
    RegisterBindings(axisBindings);
}

} // namespace calibration
