/*
 * Takes the chart calls of the user-interface layer, checks their arguments and passes accepted
 * ones to a view, which holds both the points and the axis scales. Plotting first changes the
 * view's data and then tells the view, so that it can choose how much to draw anew. Both kinds of
 * chart share one routine for setting an axis. Refused arguments come back as a UIE_ code, while a
 * successful graph plot returns its handle instead of 0.
 */
#include "chartctrl.h"

#include <cmath>
#include <tuple>

namespace ui {

namespace {

bool AllFinite(const double* v, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(v[i])) {
            return false;
        }
    }
    return true;
}

// A strip chart's point may be no number (NaN): a gap in its trace. An infinite one has no
// place on any axis.
bool NumbersOrGaps(const double* v, int count) {
    for (int i = 0; i < count; ++i) {
        if (std::isinf(v[i])) {
            return false;
        }
    }
    return true;
}

// Checks come before the first write, so a refused range leaves mode, min and max as they were. In
// the other modes min and max are ignored, and the last fixed range stays stored in the axis.
int SetAxis(AxisScale* axis, ScaleMode scaleMode, double min, double max) {
    if (scaleMode == ScaleMode::Manual) {
        // Written as !(min < max) so that NaN is refused too: comparisons with NaN are false. An
        // empty range such as 5 to 5 also fails.
        if (!(min < max) || !std::isfinite(min) || !std::isfinite(max)) {
            return UIE_BAD_VALUE;
        }
        axis->min = min;
        axis->max = max;
    }
    axis->mode = scaleMode;
    return 0;
}

} // namespace

StripChartControl::StripChartControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : Control(desc_, panelHandle_, parent), view(new StripChartView(desc_, this)) {
    SetField(view, LabelPlace::Own);
}

void StripChartControl::ApplyFaded() {
    view->faded = faded;
    view->update();
}

void StripChartControl::ApplyOwnLabel(const QString& text) {
    view->texts.title = text;
    view->update();
}

int StripChartControl::Plot(const double* values, int count) {
    // The order matters: the null test guards the scan, and Append comes last because it changes
    // the data. Append refuses a count that is not a whole number of samples, such as 7 values for
    // 3 traces. A count of 0 is accepted, even with a null pointer.
    if (count < 0 || (count > 0 && (values == nullptr || !NumbersOrGaps(values, count))) ||
        !view->data.Append(values, count)) {
        return UIE_BAD_VALUE;
    }
    view->PointsChanged();
    return 0;
}

void StripChartControl::Clear() {
    view->data.Clear();
    view->update();
}

int StripChartControl::Trace(int trace, QList<double>* points) const {
    if (trace < 0 || trace >= view->data.Traces()) {
        return UIE_INDEX;
    }
    *points = view->data.Trace(trace);
    return 0;
}

int StripChartControl::SetScaling(Axis axis, ScaleMode scaleMode, double min, double max) {
    if (axis != Axis::LeftY) {
        return UIE_BAD_ATTRIBUTE; // the X axis of a strip chart counts points
    }
    // Kept for comparison, so that setting the same scale again, or a refused range, costs no
    // repaint.
    const AxisScale before = view->y;
    const int result = SetAxis(&view->y, scaleMode, min, max);
    if (view->y.mode != before.mode || view->y.min != before.min || view->y.max != before.max) {
        view->update();
    }
    return result;
}

int StripChartControl::GetScaling(Axis axis, ScaleMode* scaleMode, double* min, double* max) const {
    if (axis != Axis::LeftY) {
        return UIE_BAD_ATTRIBUTE;
    }
    *scaleMode = view->y.mode;
    // Gives the range in use rather than the stored min and max, so with automatic scaling the
    // caller gets the fitted limits.
    std::tie(*min, *max) = view->YRange();
    return 0;
}

int StripChartControl::SetIntAttribute(int attribute, int value) {
    if (attribute == attr::PointsPerScreen) {
        // The upper limit bounds the ring, which is allocated in full for the new size: 1000000
        // points take 8 MB per trace.
        if (value < 1 || value > 1000000) {
            return UIE_BAD_VALUE;
        }
        if (value != view->data.PointsPerScreen()) {
            view->data.SetPointsPerScreen(value);
            view->update();
        }
        return 0;
    }
    return Control::SetIntAttribute(attribute, value);
}

int StripChartControl::GetIntAttribute(int attribute, int* value) const {
    if (attribute == attr::PointsPerScreen) {
        *value = view->data.PointsPerScreen();
        return 0;
    }
    return Control::GetIntAttribute(attribute, value);
}

GraphControl::GraphControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : Control(desc_, panelHandle_, parent), view(new GraphView(desc_, this)) {
    SetField(view, LabelPlace::Own);
}

void GraphControl::ApplyOwnLabel(const QString& text) {
    view->texts.title = text;
    view->Invalidate(true);
}

int GraphControl::Plot(const double* x, const double* y, int count, int colour, int style) {
    // Unlike a strip chart, a graph takes no gaps: NaN would upset the bounds kept in GraphData.
    // At least one point is needed because Add reads x[0] and y[0] unconditionally.
    if (count < 1 || x == nullptr || y == nullptr || !AllFinite(x, count) || !AllFinite(y, count) ||
        !IsColour(colour) || (style != PLOT_LINE && style != PLOT_POINTS)) {
        return UIE_BAD_VALUE;
    }
    const int handle = view->data.Add(x, y, count, colour, style);
    view->PlotAdded();
    return handle;
}

int GraphControl::Delete(int plot, bool redrawNow) {
    // Handles count up from 1, so -1 can stand for all plots without meaning one of them.
    if (plot == -1) {
        view->data.Clear();
    } else if (!view->data.Remove(plot)) {
        return UIE_INDEX;
    }
    view->Invalidate(redrawNow);
    return 0;
}

int GraphControl::SetScaling(Axis axis, ScaleMode scaleMode, double min, double max) {
    const int result = SetAxis(axis == Axis::X ? &view->x : &view->y, scaleMode, min, max);
    view->Invalidate(true);
    return result;
}

int GraphControl::GetScaling(Axis axis, ScaleMode* scaleMode, double* min, double* max) const {
    *scaleMode = axis == Axis::X ? view->x.mode : view->y.mode;
    std::tie(*min, *max) = axis == Axis::X ? view->XRange() : view->YRange();
    return 0;
}

} // namespace ui
