// The scope's chart on show (by SOURCE, or the profile while it is shown) saved as a
// picture and as its values.

#include "panels/callbacks.h"
#include "panels/chartsave.h"
#include "panels/helpcallback.h"
#include "panels/exporthelp.h"
#include "panels/helptexts.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/userint.h"

namespace panels {

namespace {

namespace D = uir::DATAP;

// What a save needs to know of one chart: its control, the base name and the column headings,
// first the one for the point or frame, then one for each trace.
struct ScopeChart {
    int control;
    const char* baseName;
    ChartColumns columns;
};

// The units start with a blank because they are appended directly: NORM becomes "NORM [per
// mille]".
const QString perMille = QStringLiteral(" [per mille]");
const QString counts = QStringLiteral(" [counts]");
const QString gloss = QStringLiteral(" [GU]");

// The chart the operator sees now: the profile while it is shown, else SOURCE's.
ScopeChart ChartOnShow() {
    const int panel = program::panelHandles.datapanel;
    int profile = 0;
    // The profile is asked for first because showing it does not hide SOURCE's chart: both can be
    // visible at once. The panel's own attribute is read, so there is no separate flag to keep in
    // step.
    ui::GetCtrlAttribute(panel, D::GraphProfile, ui::attr::Visible, &profile);
    if (profile != 0) {
        return {D::GraphProfile, "Scope-PROFILE", {QStringLiteral("POINT"), {QStringLiteral("PROFILE") + gloss}}};
    }
    int source = 0;
    // Read directly and not through ReadSource, so a save leaves scopeState.source untouched.
    ui::GetCtrlVal(panel, D::SelectSource, &source);
    const QString frame = QStringLiteral("FRAME");
    switch (source) {
    case 1:
        // The headings follow the order in which SetPanelData hands the values to RollSample:
        // signal, upper end, lower end. A change there has to be made here too.
        return {D::GraphInt, "Scope-INT",
                {frame, {QStringLiteral("INT") + counts, QStringLiteral("UPPER BAND") + counts,
                         QStringLiteral("LOWER BAND") + counts}}};
    case 2:
        return {D::GraphGF, "Scope-GF",
                {frame, {QStringLiteral("GF") + gloss, QStringLiteral("UPPER BAND") + gloss,
                         QStringLiteral("LOWER BAND") + gloss}}};
    case 3:
        // RAW has no band; its three traces are the channels in the order they enter rawbuf.
        return {D::GraphRaw1, "Scope-RAW",
                {frame, {QStringLiteral("CH_REF") + counts, QStringLiteral("CH_DIR") + counts,
                         QStringLiteral("CH_DIF") + counts}}};
    // Takes 0 and also a SOURCE outside 0-3, so a save has a chart in every case, whereas
    // ShowGraph draws nothing for such a value.
    default:
        return {D::GraphNorm, "Scope-NORM",
                {frame, {QStringLiteral("NORM") + perMille, QStringLiteral("UPPER BAND") + perMille,
                         QStringLiteral("LOWER BAND") + perMille}}};
    }
}

void SavePicture() {
    // Determined anew at each save: if SOURCE changes between saving the picture and the data, the
    // two show different charts.
    const ScopeChart chart = ChartOnShow();
    SaveChartPicture(program::panelHandles.datapanel, chart.control, QLatin1String(chart.baseName));
}

void SaveData() {
    const ScopeChart chart = ChartOnShow();
    SaveChartData(program::panelHandles.datapanel, chart.control, QLatin1String(chart.baseName),
                  chart.columns);
}

constexpr CallbackBinding exportBindings[] = {
    {"CBF_ButtonChartPng", ActionCallback<SavePicture, InfoButtonChartPng>},
    {"CBF_ButtonChartCsv", ActionCallback<SaveData, InfoButtonChartCsv>},
};

} // namespace

// These two buttons are not in the table of RegisterScopeCallbacks, so both functions have to be
// called.
void RegisterScopeExportCallbacks() {
    for (const CallbackBinding& b : exportBindings) {
        ui::RegisterCallback(QString::fromLatin1(b.name), b.function);
    }
}

} // namespace panels
