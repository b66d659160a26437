#include "monitor/monitorpanel.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "link/linkstate.h"
#include "link/transactions.h"
#include "monitor/monitoring.h"
#include "panels/chartbuffers.h"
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

// The chart shows exactly the given values, oldest first, on a fixed y range.
void DrawTrend(std::span<const double> values, AxisRange axis) {
    const int panel = Panel();
    const int n = static_cast<int>(values.size());
    ui::SetAxisScalingMode(panel, M::GraphMonitor, ui::Axis::LeftY, ui::ScaleMode::Manual, axis.min,
                           axis.max);
    ui::SetCtrlAttribute(panel, M::GraphMonitor, ui::attr::PointsPerScreen, n);
    ui::PlotStripChart(panel, M::GraphMonitor, values.data(), n);
}

// The last n values of the history.
std::span<const double> LastValues(int n) {
    const std::span<const double> trend(panels::chartBuffers.trendBufGF);
    return trend.last(static_cast<size_t>(n));
}

// An exchange of any panel is under way: its buttons, the monitor's start among them,
// are dimmed for as long as it waits.
bool ExchangeUnderWay() {
    int dimmed = 0;
    ui::GetCtrlAttribute(Panel(), M::ButtonStartMonitor, ui::attr::Dimmed, &dimmed);
    return dimmed != 0;
}

} // namespace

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

TrendLimits ReadTrendLimits() {
    return {TeachCell(1), TeachCell(2), TeachCell(3)};
}

int ReadTrendLength() {
    double n = 0.0;
    ui::GetCtrlVal(Panel(), M::EditTrendValues, &n);
    return ClampTrendLength(static_cast<int>(n));
}

void ShowMonitorData() {
    const TrendLimits limits = ReadTrendLimits();
    const std::span<const double> values = LastValues(ReadTrendLength());
    const TrendFigures f = EvaluateTrend(values, limits);
    const params::MeasuredData& m = params::measuredData;
    const int panel = Panel();
    ui::SetCtrlVal(panel, M::DispMonitorGf, m.dataGfDouble);
    ui::SetCtrlVal(panel, M::DispMonitorPP, m.dataPPDouble);
    ui::SetCtrlVal(panel, M::DispGfTrend, f.mean);
    ui::SetCtrlVal(panel, M::DispStdDev, f.stdDev);
    ui::SetCtrlVal(panel, M::DispBad, f.badPercent);
    SetBackground(M::DispMonitorGf, WithinBand(m.dataGfDouble, limits));
    SetBackground(M::DispMonitorPP, PeakToPeakGood(m.dataPPDouble, limits));
    SetBackground(M::DispGfTrend, f.meanGood);
    ui::SetCtrlVal(panel, M::MonitorLegend, ColourLegend(limits));
    DrawTrend(values, f.axis);
}

void ResetMonitor() {
    const int n = ReadTrendLength();
    for (double& v : panels::chartBuffers.trendBufGF) {
        v = 0.0;
    }
    DrawTrend(LastValues(n), {resetAxisMin, resetAxisMax});
    const int panel = Panel();
    for (int display : {M::DispMonitorGf, M::DispMonitorPP, M::DispGfTrend, M::DispStdDev}) {
        ui::SetCtrlVal(panel, display, 0.0);
    }
    for (int display : {M::DispMonitorGf, M::DispMonitorPP, M::DispGfTrend}) {
        SetBackground(display, true);
    }
}

void ChangePanelMonitor() {
    ui::HidePanel(Panel());
    ui::DisplayPanel(program::panelHandles.mainpanel);
}

void OpenMonitor() {
    link::transfer.poll = 0;
    ui::SetCtrlVal(Panel(), M::MonitorLegend, ColourLegend(ReadTrendLimits()));
    ui::DisplayPanel(Panel());
    ui::HidePanel(program::panelHandles.mainpanel);
}

void LeaveMonitor() {
    link::transfer.poll = 0;
    if (monitorState.running) {
        monitorState.leaveRequested = true;
        return;
    }
    if (!ExchangeUnderWay()) {
        link::StopAutoSend();
    }
    ChangePanelMonitor();
}

} // namespace monitor
