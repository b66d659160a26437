/*
 * Judges new parts of the monitor's history against the control limits and keeps the outcome for
 * drawing. The functions share the one global controlChart: SetControlLimits builds its evaluator,
 * FollowParts feeds that evaluator and fills a ring of marks, and TrendTraces, LimitsLine and
 * AlarmLine read the result. FollowParts must run before the traces are made, since a part it has
 * not taken yet shows no mark. Limits and evaluator are set and dropped together, so either one
 * being present implies the other.
 */
#include "monitor/controlchart.h"

#include "spc/alarmtext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace monitor {

ControlChartState controlChart;

namespace {

constexpr double noNumber = std::numeric_limits<double>::quiet_NaN();

// The marks form a ring: part p and part p + chartMarksHeld share a slot. Nothing is checked here,
// so a reader must first make sure, as MarksOf does, that the part is still held.
std::uint8_t& MarkSlot(std::uint64_t part) {
    return controlChart.marks[static_cast<size_t>(part % chartMarksHeld)];
}

void ClearJudgements() {
    ControlChartState& c = controlChart;
    c.marks.fill(0);
    c.lastAlarm.clear();
    c.lastAlarmPart = 0;
}

QString Number(double v) {
    return QString::number(v, 'f', 2);
}

} // namespace

void ResetControlChart() {
    controlChart = ControlChartState{};
}

void SetControlLimits(const spc::ControlLimits& limits, const QDateTime& when) {
    ControlChartState& c = controlChart;
    c.limits = limits;
    c.limitsSet = when.toUTC();
    // The evaluator is built anew with the rules chosen so far. followedParts stays, so parts
    // already taken are not judged again by the new limits.
    c.evaluator.emplace(limits, c.rules);
    ClearJudgements();
}

void SetControlRules(spc::RuleSet rules) {
    controlChart.rules = rules;
    if (controlChart.evaluator) {
        controlChart.evaluator->SetRules(rules);
    }
}

void RestartControlChart() {
    ControlChartState& c = controlChart;
    c.followedParts = 0;
    if (c.evaluator) {
        c.evaluator->Reset();
    }
    ClearJudgements();
}

void FollowParts(std::span<const double> held, std::span<const std::int64_t> arrivedMs,
                 std::uint64_t total) {
    ControlChartState& c = controlChart;
    if (total < c.followedParts) {
        RestartControlChart();
    }
    const std::uint64_t fresh = total - c.followedParts;
    const size_t count = std::min({static_cast<size_t>(fresh), held.size(), arrivedMs.size()});
    if (fresh > count && c.evaluator) {
        // Parts passed that the history no longer holds: no pattern may span the gap.
        c.evaluator->SetLimits(*c.limits);
    }
    const size_t first = held.size() - count;
    for (size_t i = 0; i < count; ++i) {
        // Numbers run up to total at the newest part: with total 50 and 47 followed, count is 3
        // and the parts are 48, 49 and 50.
        const std::uint64_t part = total - (count - 1 - i);
        // The slot may still hold the mark of the part chartMarksHeld earlier, so it is cleared
        // even when no evaluator is there to judge.
        MarkSlot(part) = 0;
        if (!c.evaluator) {
            continue;
        }
        spc::PartVerdict verdict = c.evaluator->Add(held[first + i]);
        if (!verdict.Alarm()) {
            continue;
        }
        MarkSlot(part) = verdict.broken.Bits();
        // The part's number since RESET, which the chart's axis counts too.
        verdict.part = static_cast<std::int64_t>(part);
        const QDateTime when =
            QDateTime::fromMSecsSinceEpoch(arrivedMs[arrivedMs.size() - count + i]);
        c.lastAlarm = spc::AlarmText(verdict, when.time());
        c.lastAlarmPart = part;
    }
    c.followedParts = total;
}

spc::RuleSet MarksOf(std::uint64_t part) {
    const ControlChartState& c = controlChart;
    // The order matters: only once part > followedParts is ruled out can the unsigned subtraction
    // not wrap. With F parts followed, the oldest part still answered for is F - chartMarksHeld +
    // 1.
    if (part == 0 || part > c.followedParts || c.followedParts - part >= chartMarksHeld) {
        return {};
    }
    return spc::RuleSet::FromBits(c.marks[static_cast<size_t>(part % chartMarksHeld)]);
}

QString LimitsLine() {
    const ControlChartState& c = controlChart;
    if (!c.limits) {
        return QStringLiteral("NO CONTROL LIMITS: SET LIMITS makes them from the parts on the "
                              "chart");
    }
    const spc::ControlLimits& l = *c.limits;
    return QStringLiteral("CENTRE %1   UCL %2   LCL %3   SIGMA %4   FROM %5 PARTS, SET %6")
        .arg(Number(l.centre), Number(l.Ucl()), Number(l.Lcl()), Number(l.sigma))
        .arg(l.baselineParts)
        .arg(c.limitsSet.toLocalTime().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")));
}

QString AlarmLine() {
    return controlChart.lastAlarm.isEmpty() ? QStringLiteral("NO ALARM") : controlChart.lastAlarm;
}

std::vector<double> TrendTraces(std::span<const double> parts, std::uint64_t firstPart,
                                const TrendLimits& band) {
    const ControlChartState& c = controlChart;
    // The band as the scope draws it for GF: its lower line never below 0.
    const double upper = band.setPoint + band.tolerance;
    const double lower = std::max(band.setPoint - band.tolerance, 0.0);
    const double centre = c.limits ? c.limits->centre : noNumber;
    const double ucl = c.limits ? c.limits->Ucl() : noNumber;
    const double lcl = c.limits ? c.limits->Lcl() : noNumber;
    std::vector<double> points;
    points.reserve(parts.size() * trendTraces);
    for (size_t i = 0; i < parts.size(); ++i) {
        const double gf = parts[i];
        const bool marked = c.limits && !MarksOf(firstPart + i).Empty();
        // One group of trendTraces values per part; an extra or missing value would shift the
        // traces of the parts after it.
        points.insert(points.end(), {gf, upper, lower, centre, ucl, lcl, marked ? gf : noNumber});
    }
    return points;
}

AxisRange ChartAxis(std::span<const double> parts, AxisRange axis) {
    const ControlChartState& c = controlChart;
    if (!c.limits || parts.empty()) {
        return axis;
    }
    // Empty parts have returned above, so both iterators point at a value. Parts from 40 to 60
    // with LCL 35 and UCL 55 hand 35 and 60 to TrendAxis.
    const auto [smallest, largest] = std::minmax_element(parts.begin(), parts.end());
    return TrendAxis(std::min(*smallest, c.limits->Lcl()), std::max(*largest, c.limits->Ucl()));
}

} // namespace monitor
