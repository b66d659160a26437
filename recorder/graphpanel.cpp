/*
 * Feeds every frame's values to the displays and the signal traces, and draws the graph on show
 * from its trace. InitPanelGraph empties traces and graphs, SetPanelGraphData adds one point to
 * each trace, and SetGraphVisible switches to the chosen graph. The signal number ties it
 * together: it indexes signalViews and recorderGraphs.traces alike, and SelectedSignal keeps it in
 * range.
 */
#include "recorder/graphpanel.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/repaintpacer.h"
#include "ui/userint.h"
#include "params/sensorparameters.h"
#include "recorder/recorderstate.h"

#include <vector>

namespace recorder {

namespace {

namespace G = uir::GRAPHP;

// Ties a signal to its graph, its display and its trace colour. The row's position is the signal
// number, so rows cannot be reordered on their own.
struct SignalView {
    int graph;
    int display;
    int colour;
};

// In the order of the SIGNAL ring.
constexpr SignalView signalViews[SIGNAL_COUNT] = {
    {G::PanelGraphChRef, G::DispGpChRef, 0xFF0000}, {G::PanelGraphChDir, G::DispGpChDir, 0x00FF00},
    {G::PanelGraphChDif, G::DispGpChDif, 0x0000FF}, {G::PanelGraphNorm, G::DispGpNorm, 0xFF8000},
    {G::PanelGraphInt, G::DispGpInt, 0x008080},     {G::PanelGraphGf, G::DispGpGf, 0x00FF00},
    {G::PanelGraphTemp, G::DispGpTemp, 0x008080},   {G::PanelGraphPp, G::DispGpPp, 0x7A3FB0},
};

// Looked up at each call, because the handle is 0 until the panels have loaded.
int Panel() {
    return program::panelHandles.graphpanel;
}

// The graph of one signal shows its trace anew: one polyline of bounded length.
void Redraw(int signal) {
    std::vector<double> x, y;
    recorderGraphs.traces[signal].Polyline(x, y);
    const int graph = signalViews[signal].graph;
    // The old polyline goes first, since the new one covers the whole trace again; an empty trace
    // leaves the graph blank.
    ui::DeleteGraphPlot(Panel(), graph, -1, false);
    if (!x.empty()) {
        ui::PlotXY(Panel(), graph, x.data(), y.data(), static_cast<int>(x.size()),
                   signalViews[signal].colour, ui::PLOT_LINE);
    }
}

} // namespace

int SelectedSignal() {
    int signal = SIGNAL_CH_REF;
    ui::GetCtrlVal(Panel(), G::EditSignal, &signal);
    // A ring value of -1 or 8 becomes CH_REF, so callers can index the tables with the result
    // unchecked.
    return signal >= SIGNAL_CH_REF && signal < SIGNAL_COUNT ? signal : SIGNAL_CH_REF;
}

int GraphOfSignal(int signal) {
    return signalViews[signal].graph;
}

int ColourOfSignal(int signal) {
    return signalViews[signal].colour;
}

void InitPanelGraph() {
    recorderGraphs.graphcnt = 0;
    for (int s = 0; s < SIGNAL_COUNT; ++s) {
        recorderGraphs.traces[s].Clear();
        ui::DeleteGraphPlot(Panel(), signalViews[s].graph, -1, true);
    }
}

void SetPanelGraphData() {
    const params::MeasuredData& d = params::measuredData;
    // Must keep the order of signalViews, since the loop below pairs the two by index.
    const double values[SIGNAL_COUNT] = {
        static_cast<double>(d.dataChRef), static_cast<double>(d.dataChDir), static_cast<double>(d.dataChDif), static_cast<double>(d.dataNorm),
        static_cast<double>(d.dataInt),   d.dataGfDouble,      static_cast<double>(d.dataTemp),
        d.dataPPDouble};
    for (int s = 0; s < SIGNAL_COUNT; ++s) {
        if (s == SIGNAL_GF || s == SIGNAL_PP) {
            ui::SetCtrlVal(Panel(), signalViews[s].display, values[s]);
        } else {
            // The cast hands the display a whole number: 12.0 arrives as 12.
            ui::SetCtrlVal(Panel(), signalViews[s].display, static_cast<unsigned>(values[s]));
        }
        // Hidden signals are recorded too, so a graph chosen later shows its full course with the
        // same frame numbers.
        recorderGraphs.traces[s].Add(values[s]);
    }
    const program::PanelHandles& h = program::panelHandles;
    ui::SetCtrlVal(h.gfpanel, uir::GFPANEL::DispGFBig, d.dataGfDouble);
    ui::SetCtrlVal(h.vecpanel, uir::VECPANEL::DispVecBig, static_cast<unsigned>(d.dataVec));
    ++recorderGraphs.graphcnt;
    // Only the graph on show is drawn, and at most once per screen refresh: its polyline
    // is built anew from the whole trace. The others are drawn when they are chosen.
    const int shown = SelectedSignal();
    // The signal is captured by value because the drawing may run after this function has
    // returned.
    ui::PrepareAtRefresh(Panel(), signalViews[shown].graph, [shown] { Redraw(shown); });
}

void SetGraphVisible() {
    const int shown = SelectedSignal();
    for (int s = 0; s < SIGNAL_COUNT; ++s) {
        ui::SetCtrlAttribute(Panel(), signalViews[s].graph, ui::attr::Visible, 0);
    }
    // Drawn before it is shown: while hidden, the graph was not kept up to date and still holds an
    // older polyline.
    Redraw(shown);
    ui::SetCtrlAttribute(Panel(), signalViews[shown].graph, ui::attr::Visible, 1);
}

} // namespace recorder
