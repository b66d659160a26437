// The recorder graph on show saved as a picture and as the values it draws.

#include "recorder/graphexport.h"

#include "panels/callbacks.h"
#include "panels/chartsave.h"
#include "panels/helpcallback.h"
#include "panels/exporthelp.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "recorder/graphpanel.h"
#include "recorder/recorderstate.h"

namespace recorder {

namespace {

// In the order of the SIGNAL ring: the name and unit of each graph's values.
constexpr const char* signalColumns[SIGNAL_COUNT] = {
    "CH_REF [counts]", "CH_DIR [counts]", "CH_DIF [counts]", "NORM [per mille]",
    "INT [counts]",    "GF [GU]",         "TEMP [deg C]",    "PP [GU]",
};
// Indexed by the same signal number as signalColumns, so a new signal needs its entry at the same
// place in both.
constexpr const char* signalNames[SIGNAL_COUNT] = {"CH_REF", "CH_DIR", "CH_DIF", "NORM",
                                                   "INT",    "GF",     "TEMP",   "PP"};

// Signal 5 gives "Recorder-GF". The index is not checked here; the callers pass what
// SelectedSignal has already brought into range.
QString BaseName(int signal) {
    return QStringLiteral("Recorder-") + QLatin1String(signalNames[signal]);
}

void SavePicture() {
    // Read once, so the graph and the file name belong to the same signal even if the ring changes
    // later.
    const int signal = SelectedSignal();
    panels::SaveChartPicture(program::panelHandles.graphpanel, GraphOfSignal(signal),
                             BaseName(signal));
}

void SaveData() {
    const int signal = SelectedSignal();
    // The data are one FRAME column for x and one value column, headed with the signal's name and
    // unit.
    panels::SaveChartData(program::panelHandles.graphpanel, GraphOfSignal(signal), BaseName(signal),
                          {QStringLiteral("FRAME"), {QLatin1String(signalColumns[signal])}});
}

// The save functions are template arguments, so each entry needs just a name and a plain function
// pointer.
constexpr panels::CallbackBinding graphExportBindings[] = {
    {"CBF_ButtonGpPng", panels::ActionCallback<SavePicture, panels::InfoButtonChartPng>},
    {"CBF_ButtonGpCsv", panels::ActionCallback<SaveData, panels::InfoButtonChartCsv>},
};

} // namespace

// The save actions are local to this file and are reached through these registered names alone.
void RegisterGraphExportCallbacks() {
    for (const panels::CallbackBinding& b : graphExportBindings) {
        ui::RegisterCallback(QString::fromLatin1(b.name), b.function);
    }
}

} // namespace recorder
