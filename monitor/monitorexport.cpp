// The monitor's trend saved as a picture and as its values, and its figures as a report.

#include "monitor/monitorexport.h"

#include "monitor/monitorreport.h"
#include "panels/callbacks.h"
#include "panels/chartsave.h"
#include "panels/helpcallback.h"
#include "panels/exporthelp.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/savedialog.h"
#include "ui/chartexport.h"
#include "ui/popups.h"

namespace monitor {

namespace {

namespace M = uir::MONITORP;

// The trend's picture in the report: wide enough for its ticks at A4 across.
constexpr QSize reportTrendSize(1200, 900);

// Read at each use instead of being kept, because the callbacks are registered before the panels
// are loaded and the handle is not there yet at that time.
int MonitorPanel() {
    return program::panelHandles.monitorpanel;
}

void SavePicture() {
    panels::SaveChartPicture(MonitorPanel(), M::GraphMonitor, QStringLiteral("Monitor-GF-trend"));
}

// The first heading is for the part number, the seven in the inner list are for the value columns.
// They are plain texts assigned by position, so a change in the order of the chart's curves needs
// the same change here.
void SaveData() {
    panels::SaveChartData(MonitorPanel(), M::GraphMonitor, QStringLiteral("Monitor-GF-trend"),
                          {QStringLiteral("PART"),
                           {QStringLiteral("GF [GU]"), QStringLiteral("UPPER BAND [GU]"),
                            QStringLiteral("LOWER BAND [GU]"), QStringLiteral("CENTRE [GU]"),
                            QStringLiteral("UCL [GU]"), QStringLiteral("LCL [GU]"),
                            // the part's GF where it broke a chosen rule, else empty
                            QStringLiteral("RULE BROKEN [GU]")}});
}

// The ending of the chosen name decides the format, whatever its case: "a.CSV" gives the table,
// and any name not ending in .csv gives the PDF.
void SaveReport() {
    QString path;
    if (!program::ChooseFileToSave(QStringLiteral("Save report"),
                                   QStringLiteral("PDF or CSV reports"),
                                   QStringList{QStringLiteral("pdf"), QStringLiteral("csv")},
                                   program::StampedFileName(QStringLiteral("Monitor-report"),
                                                            QStringLiteral("pdf")),
                                   &path)) {
        // No file was chosen, so nothing is gathered or written.
        return;
    }
    // Gathered only after the dialog has closed, so the report describes the parts held at that
    // moment, not those held when the button was pressed.
    const MonitorReport report = CurrentReport();
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        panels::SaveWholeFile(path, ReportCsv(report), QStringLiteral("report"));
        return;
    }
    // Needed for the PDF only. The chart is drawn anew at the report's own size, independent of
    // the size of the panel; should the image stay null, ReportPdf leaves the picture out.
    QImage trend;
    ui::RenderChartImage(MonitorPanel(), M::GraphMonitor, reportTrendSize, &trend);
    panels::SaveWholeFile(path, ReportPdf(report, trend), QStringLiteral("report"));
}

// Action and help text are template arguments, so each entry is a function of its own and needs no
// callback data.
constexpr panels::CallbackBinding exportBindings[] = {
    {"CBF_ButtonMonitorPng", panels::ActionCallback<SavePicture, panels::InfoButtonChartPng>},
    {"CBF_ButtonMonitorCsv", panels::ActionCallback<SaveData, panels::InfoButtonChartCsv>},
    {"CBF_ButtonMonitorReport",
     panels::ActionCallback<SaveReport, panels::InfoButtonMonitorReport>},
};

} // namespace

// Called by RegisterMonitorCallbacks, and so bound to the same rule: before the panels are loaded.
void RegisterMonitorExportCallbacks() {
    for (const panels::CallbackBinding& b : exportBindings) {
        ui::RegisterCallback(QString::fromLatin1(b.name), b.function);
    }
}

} // namespace monitor
