/*
 * Puts the control chart on the monitor panel and carries the operator's choices back into its
 * state. At start ShowControlChartSettings fills that state and the rule boxes from the settings
 * file; afterwards ShowControlChart lets FollowParts judge the new parts, then draws traces, texts
 * and capability from the result. SetLimitsFromChart and ChooseRulesOnPanel work the other way:
 * they change the state first and save it second, so a failed save leaves the choice in force for
 * the running program.
 */
#include "monitor/controlchartpanel.h"

#include "link/serialports.h"
#include "monitor/controlchart.h"
#include "monitor/controlchartsettings.h"
#include "monitor/monitorpanel.h"
#include "panels/parthistory.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "spc/controllimits.h"
#include "ui/popups.h"
#include "ui/userint.h"

#include <QDateTime>

namespace monitor {

namespace {

namespace M = uir::MONITORP;

int MonitorPanelHandle() {
    return program::panelHandles.monitorpanel;
}

// Rules count from 1, and the boxes must have consecutive numbers from CheckRule1 on: rule 3 gives
// CheckRule1 + 2.
int RuleBox(int rule) {
    return M::CheckRule1 + rule - 1;
}

void ShowRuleBoxes(spc::RuleSet rules) {
    for (int rule = 1; rule <= spc::ruleCount; ++rule) {
        ui::SetCtrlVal(MonitorPanelHandle(), RuleBox(rule), rules.Has(rule) ? 1 : 0);
    }
}

// Redraws the whole chart on each call instead of adding to it. points holds trendTraces values
// per part, while n counts parts; an empty points leaves the chart cleared.
void DrawTraces(const std::vector<double>& points, int n, AxisRange axis) {
    const int panel = MonitorPanelHandle();
    ui::SetAxisScalingMode(panel, M::GraphMonitor, ui::Axis::LeftY, ui::ScaleMode::Manual, axis.min,
                           axis.max);
    ui::SetCtrlAttribute(panel, M::GraphMonitor, ui::attr::PointsPerScreen, n);
    ui::ClearStripChart(panel, M::GraphMonitor);
    if (!points.empty()) {
        ui::PlotStripChart(panel, M::GraphMonitor, points.data(), static_cast<int>(points.size()));
    }
}

void ShowTexts() {
    ui::SetCtrlVal(MonitorPanelHandle(), M::MonitorLimits, LimitsLine());
    ui::SetCtrlVal(MonitorPanelHandle(), M::MonitorAlarm, AlarmLine());
}

// Cp and Cpk of the parts shown against the band, computed as the plant overview does
// (the standard deviation of the same parts); faded while there is none.
void ShowCapability(const TrendFigures& f, const TrendLimits& band) {
    // With fewer than two parts, or when ProcessCapability gives nothing, both fields show 0.
    const std::optional<spc::Capability> c =
        f.count >= 2 ? spc::ProcessCapability(f.mean, f.stdDev, band.setPoint - band.tolerance,
                                              band.setPoint + band.tolerance)
                     : std::nullopt;
    for (const auto& [control, value] :
         {std::pair{M::DispCp, c ? c->cp : 0.0}, std::pair{M::DispCpk, c ? c->cpk : 0.0}}) {
        ui::SetCtrlVal(MonitorPanelHandle(), control, value);
        if (!c) {
            ui::SetCtrlAttribute(MonitorPanelHandle(), control, ui::attr::Faded, 1);
        }
    }
}

QString Attention() {
    return QStringLiteral("ATTENTION!");
}

} // namespace

void ShowControlChartSettings() {
    const ControlChartSettings s = LoadControlChartSettings(link::PortSettingsFile());
    // The reset comes first because it would wipe the loaded rules and limits. It also puts
    // followedParts at 0, so the next ShowControlChart judges the parts the history still holds by
    // the loaded limits.
    ResetControlChart();
    SetControlRules(s.rules);
    if (s.limits) {
        SetControlLimits(*s.limits, s.limitsSet);
    }
    ShowRuleBoxes(s.rules);
    ShowTexts();
}

void ShowControlChart(std::span<const double> parts, std::uint64_t total, int n,
                      const TrendLimits& band, const TrendFigures& figures) {
    // Takes the history at its full length, not just the parts on the chart, so that a short trend
    // does not keep parts from being judged. It must run before TrendTraces, which asks MarksOf
    // for the marks.
    FollowParts(panels::LastPartGlossFactors(panels::partHistoryLength),
                panels::LastPartTimes(panels::partHistoryLength), total);
    // With total 120 and 30 parts on the chart, the first is number 91.
    const std::uint64_t first = total - parts.size() + 1;
    DrawTraces(TrendTraces(parts, first, band), n, ChartAxis(parts, figures.axis));
    ShowTexts();
    ShowCapability(figures, band);
}

void ShowEmptyControlChart(int n, AxisRange axis) {
    // No parts are handed over, only the count: after a RESET the total is below the followed one,
    // which restarts the chart and clears the alarm before ShowTexts reads it.
    FollowParts({}, {}, panels::partHistory.total);
    DrawTraces({}, n, axis);
    ShowTexts();
    ShowCapability(TrendFigures{}, TrendLimits{});
}

void SetLimitsFromChart() {
    const std::span<const double> parts = panels::LastPartGlossFactors(ReadTrendLength());
    // Worked out before the question, so the operator confirms the very limits that are then set.
    const spc::BaselineResult baseline = spc::LimitsFromBaseline(parts);
    if (!baseline.limits) {
        ui::MessagePopup(Attention(),
                         QStringLiteral("No control limits from the parts on the chart:\n%1.")
                             .arg(baseline.error));
        return;
    }
    const spc::ControlLimits& l = *baseline.limits;
    const auto number = [](double v) { return QString::number(v, 'f', 2); };
    const QString question =
        QStringLiteral("Set the control limits from the last %1 parts?\n"
                       "CENTRE %2   UCL %3   LCL %4   SIGMA %5\n"
                       "They replace the limits in force and stay until set again.")
            .arg(l.baselineParts)
            .arg(number(l.centre), number(l.Ucl()), number(l.Lcl()), number(l.sigma));
    if (!ui::ConfirmPopup(QStringLiteral("CONFIRM!"), question)) {
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    SetControlLimits(l, now);
    QString reason;
    if (!SaveControlLimits(link::PortSettingsFile(), l, now, &reason)) {
        ui::MessagePopup(Attention(),
                         QStringLiteral("The control limits are in force until the program "
                                        "ends, but could not be saved to \n%1\n%2")
                             .arg(link::PortSettingsFile(), reason));
    }
    // The trend on the panel still has the lines and marks of the earlier limits.
    ShowMonitorData();
}

void ChooseRulesOnPanel() {
    spc::RuleSet rules;
    for (int rule = 1; rule <= spc::ruleCount; ++rule) {
        int on = 0;
        ui::GetCtrlVal(MonitorPanelHandle(), RuleBox(rule), &on);
        rules = on != 0 ? rules.With(rule) : rules;
    }
    SetControlRules(rules);
    QString reason;
    if (!SaveControlRules(link::PortSettingsFile(), rules, &reason)) {
        ui::MessagePopup(Attention(), QStringLiteral("The choice of rules could not be saved to "
                                                     "\n%1\n%2")
                                          .arg(link::PortSettingsFile(), reason));
    }
}

} // namespace monitor
