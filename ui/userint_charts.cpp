// XY graphs and strip charts.

#include "userint.h"

#include "chartctrl.h"
#include "repaintpacer.h"
#include "panel.h"
#include "uistate.h"
#include "userint_lookup.h"

namespace ui {

namespace {

// On null the callers hand back the code left in *error. Those that serve both kinds of chart read
// UIE_BAD_VALUE as "a control of another kind" and try the next kind.
template <typename Kind> Kind* Chart(int panel, int control, int* error) {
    return LookupAs<Kind>(panel, control, error);
}

} // namespace

// The sign tells the outcomes apart: a plot handle is above 0, a failed lookup gives a negative
// code.
int PlotXY(int panel, int control, const double* x, const double* y, int count, int colour,
           int style) {
    int error = 0;
    GraphControl* g = Chart<GraphControl>(panel, control, &error);
    return g != nullptr ? g->Plot(x, y, count, colour, style) : error;
}

int DeleteGraphPlot(int panel, int control, int plot, bool redrawNow) {
    int error = 0;
    GraphControl* g = Chart<GraphControl>(panel, control, &error);
    return g != nullptr ? g->Delete(plot, redrawNow) : error;
}

int GetNumGraphPlots(int panel, int control, int* count) {
    int error = 0;
    GraphControl* g = Chart<GraphControl>(panel, control, &error);
    // A null count gives UIE_BAD_VALUE even when the lookup has failed too, so its code hides a
    // missing panel or control.
    if (count == nullptr) {
        return UIE_BAD_VALUE;
    }
    *count = g != nullptr ? g->Count() : 0;
    return g != nullptr ? 0 : error;
}

int SetAxisScalingMode(int panel, int control, Axis axis, ScaleMode mode, double min, double max) {
    int error = 0;
    if (GraphControl* g = Chart<GraphControl>(panel, control, &error)) {
        return g->SetScaling(axis, mode, min, max);
    }
    // Only a control of the wrong kind is worth a second lookup. For a strip chart the graph
    // lookup leaves UIE_BAD_VALUE and the call goes on below; a missing panel leaves UIE_NO_PANEL,
    // which is returned here.
    if (error != UIE_BAD_VALUE) {
        return error;
    }
    StripChartControl* s = Chart<StripChartControl>(panel, control, &error);
    return s != nullptr ? s->SetScaling(axis, mode, min, max) : error;
}

int GetAxisScalingMode(int panel, int control, Axis axis, ScaleMode* mode, double* min,
                       double* max) {
    // All three pointers are checked before the first write, so a call refused here changes none
    // of the outputs. After that they hold Manual, 0 and 0, which is what the caller reads if
    // neither lookup succeeds.
    if (mode == nullptr || min == nullptr || max == nullptr) {
        return UIE_BAD_VALUE;
    }
    *mode = ScaleMode::Manual;
    *min = *max = 0.0;
    int error = 0;
    if (GraphControl* g = Chart<GraphControl>(panel, control, &error)) {
        return g->GetScaling(axis, mode, min, max);
    }
    // The same fall-through as in SetAxisScalingMode: any code but UIE_BAD_VALUE is final.
    if (error != UIE_BAD_VALUE) {
        return error;
    }
    StripChartControl* s = Chart<StripChartControl>(panel, control, &error);
    return s != nullptr ? s->GetScaling(axis, mode, min, max) : error;
}

// count is the number of values, not of points: with three traces, 6 values scroll the chart by
// two points.
int PlotStripChart(int panel, int control, const double* values, int count) {
    int error = 0;
    StripChartControl* s = Chart<StripChartControl>(panel, control, &error);
    return s != nullptr ? s->Plot(values, count) : error;
}

int ClearStripChart(int panel, int control) {
    int error = 0;
    StripChartControl* s = Chart<StripChartControl>(panel, control, &error);
    if (s == nullptr) {
        return error;
    }
    s->Clear();
    return 0;
}

int GetGraphXTicks(int panel, int control, QList<double>* ticks) {
    if (ticks == nullptr) {
        return UIE_BAD_VALUE;
    }
    ticks->clear();
    int error = 0;
    GraphControl* g = Chart<GraphControl>(panel, control, &error);
    if (g == nullptr) {
        return error;
    }
    // Drawing steps are paced, so the view may still wait for its turn after a PlotXY. Running the
    // waiting steps first keeps XTicks from answering for older plots; it comes after the lookup,
    // so a failed call runs none.
    PrepareWaitingNow(); // the plots as the data stand now
    *ticks = g->View()->XTicks();
    return 0;
}

int GetChartLegend(int panel, int control, QStringList* labels) {
    if (labels == nullptr) {
        return UIE_BAD_VALUE;
    }
    labels->clear();
    int error = 0;
    QList<LegendEntry> legend;
    if (GraphControl* g = Chart<GraphControl>(panel, control, &error)) {
        legend = g->View()->texts.legend;
    } else if (error != UIE_BAD_VALUE) {
        return error;
    } else if (StripChartControl* s = Chart<StripChartControl>(panel, control, &error)) {
        // A strip chart is asked for the legend as shown, since it may leave traces out; a graph's
        // legend is taken whole from its texts.
        legend = s->View()->ShownLegend();
    } else {
        return error;
    }
    // Entries without a label are dropped, so a position in the result is not a trace number: "A",
    // "", "B" gives two labels, with "B" at index 1.
    for (const LegendEntry& e : legend) {
        if (!e.label.isEmpty()) {
            labels->append(e.label);
        }
    }
    return 0;
}

int GetStripChartTrace(int panel, int control, int trace, QList<double>* points) {
    int error = 0;
    StripChartControl* s = Chart<StripChartControl>(panel, control, &error);
    if (points == nullptr) {
        return UIE_BAD_VALUE;
    }
    // Cleared before the lookup's result is looked at, so a failed call leaves an empty list and
    // not the points of an earlier one.
    points->clear();
    return s != nullptr ? s->Trace(trace, points) : error;
}

} // namespace ui
