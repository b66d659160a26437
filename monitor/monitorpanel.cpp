#include "monitor/monitorpanel.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "link/linkstate.h"
#include "link/transactions.h"
#include "monitor/controlchart.h"
#include "monitor/controlchartpanel.h"
#include "monitor/monitoring.h"
#include "panels/chartbuffers.h"
#include "panels/currentvalues.h"
#include "panels/parthistory.h"
#include "params/sensorparameters.h"
#include "ui/userint.h"

#include <span>

namespace monitor {

namespace {

namespace M = uir::MONITORP;

int Panel() {
    return program::panelHandles.monitorpanel;
}

double TeachCell(int column) {
    double value = 0.0;
    ui::GetTableCellVal(program::panelHandles.ttpanel, uir::TTP::TeachTable,
                        ui::MakePoint(column, 1), &value);
    return value;
}

void SetBackground(int control, bool good) {
    ui::SetCtrlAttribute(Panel(), control, ui::attr::TextBgColor, good ? goodColour : badColour);
}


// An exchange of any panel is under way: its buttons, the monitor's start among them,
// are dimmed for as long as it waits.
bool ExchangeUnderWay() {
    int dimmed = 0;
    ui::GetCtrlAttribute(Panel(), M::ButtonStartMonitor, ui::attr::Dimmed, &dimmed);
    return dimmed != 0;
}

} // namespace

// Rounds to one decimal for the text only; the colours are judged by the unrounded limits.
// Set-point 80, tolerance 5 and PP tolerance 3 read "75.0 ... 85.0 (80.0 +/- 5.0)" and "up to
// 3.0".
QString ColourLegend(const TrendLimits& limits) {
    const auto number = [](double v) { return QString::number(v, 'f', 1); };
    return QStringLiteral("GREEN: within teach-table row 0\n"
                          "   GF, GF TREND  %1 ... %2  (%3 +/- %4)\n"
                          "   PP  up to %5\n"
                          "RED: outside.\n"
                          "The big GF display is green when a vector\n"
                          "is recognised, red when none is (V-No 255).")
        .arg(number(limits.setPoint - limits.tolerance), number(limits.setPoint + limits.tolerance),
             number(limits.setPoint), number(limits.tolerance), number(limits.ppTolerance));
}

QString PartCountText(int shown, uint64_t total, const QDateTime& newestAt) {
    if (total == 0) {
        return QStringLiteral("NO PARTS SINCE RESET");
    }
    const QString last =
        QStringLiteral(", LAST AT %1").arg(newestAt.toString(QStringLiteral("HH:mm:ss")));
    if (static_cast<uint64_t>(shown) == total) {
        return (total == 1 ? QStringLiteral("1 PART SINCE RESET")
                           : QStringLiteral("%1 PARTS SINCE RESET").arg(total)) +
               last;
    }
    return QStringLiteral("LAST %1 OF %2 PARTS SINCE RESET").arg(shown).arg(total) + last;
}

TrendLimits ReadTrendLimits() {
    // The columns follow the field order of TrendLimits: set-point, tolerance, PP tolerance.
    return {TeachCell(1), TeachCell(2), TeachCell(3)};
}

int ReadTrendLength() {
    double n = 0.0;
    ui::GetCtrlVal(Panel(), M::EditTrendValues, &n);
    // The cast drops decimals before the clamp: 10.9 gives 10, 0 gives 2 and 5000 gives 1000.
    return ClampTrendLength(static_cast<int>(n));
}

void ShowMonitorData() {
    const TrendLimits limits = ReadTrendLimits();
    const int n = ReadTrendLength();
    const std::span<const double> values = panels::LastPartGlossFactors(n);
    const int panel = Panel();
    ui::SetCtrlVal(panel, M::MonitorLegend, ColourLegend(limits));
    ui::SetCtrlVal(panel, M::MonitorParts,
                   PartCountText(static_cast<int>(values.size()), panels::partHistory.total,
                                 panels::NewestPartTime()));
    double gf = 0.0;
    double pp = 0.0;
    if (!panels::NewestPart(&gf, &pp)) {
        // Nothing to describe: the displays keep what RESET left, and the chart is empty.
        panels::ShowPartFigures(false);
        ShowEmptyControlChart(n, {resetAxisMin, resetAxisMax});
        return;
    }
    const TrendFigures f = EvaluateTrend(values, limits);
    ui::SetCtrlVal(panel, M::DispMonitorGf, gf);
    ui::SetCtrlVal(panel, M::DispMonitorPP, pp);
    ui::SetCtrlVal(panel, M::DispGfTrend, f.mean);
    ui::SetCtrlVal(panel, M::DispStdDev, f.stdDev);
    ui::SetCtrlVal(panel, M::DispBad, f.badPercent);
    SetBackground(M::DispMonitorGf, WithinBand(gf, limits));
    SetBackground(M::DispMonitorPP, PeakToPeakGood(pp, limits));
    SetBackground(M::DispGfTrend, f.meanGood);
    panels::ShowPartFigures(true);
    // The trend (with room for n: with fewer parts the right of the chart stays empty),
    // its limits and marks, and the alarm.
    ShowControlChart(values, panels::partHistory.total, n, limits, f);
}

void ResetMonitor() {
    const int n = ReadTrendLength();
    for (double& v : panels::chartBuffers.trendBufGF) {
        v = 0.0;
    }
    panels::ResetPartHistory();
    RestartControlChart();
    const int panel = Panel();
    for (int display : {M::DispMonitorGf, M::DispMonitorPP, M::DispGfTrend, M::DispStdDev}) {
        ui::SetCtrlVal(panel, display, 0.0);
    }
    for (int display : {M::DispMonitorGf, M::DispMonitorPP, M::DispGfTrend}) {
        SetBackground(display, true);
    }
    ui::SetCtrlVal(panel, M::MonitorParts, PartCountText(0, 0, {}));
    panels::ShowPartFigures(false);
    ShowEmptyControlChart(n, {resetAxisMin, resetAxisMax});
}

void ChangePanelMonitor() {
    // The main window comes back where and as large as the monitor was.
    ui::PlacePanelLike(program::panelHandles.mainpanel, Panel());
    ui::HidePanel(Panel());
    ui::DisplayPanel(program::panelHandles.mainpanel);
}

void OpenMonitor() {
    link::transfer.poll = 0;
    // The figures and the chart describe the parts held, whatever ran since.
    ShowMonitorData();
    // In the main window's place and size: the operator who made it large at the line
    // finds the monitor as large.
    ui::PlacePanelLike(Panel(), program::panelHandles.mainpanel);
    ui::DisplayPanel(Panel());
    ui::HidePanel(program::panelHandles.mainpanel);
}

void LeaveMonitor() {
    // Cleared in every case, so a loop that polls ends even when this call returns early.
    link::transfer.poll = 0;
    if (monitorState.running) {
        monitorState.leaveRequested = true;
        // RunMonitor is still further down the call stack. It sends the stop and changes the panel
        // once its loop has returned; doing so here would nest one exchange in another.
        return;
    }
    if (!ExchangeUnderWay()) {
        link::StopAutoSend();
    }
    ChangePanelMonitor();
}

} // namespace monitor
