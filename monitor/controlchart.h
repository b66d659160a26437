#pragma once

// The gloss monitor's control chart: the control limits in force with the chosen run
// rules, the rules evaluated on every part that passes, a mark on each part that broke a
// chosen rule, and the last alarm in words. Pure: the parts come in as numbers, the
// panel (controlchartpanel.h) shows what this holds.
//
// The parts are those of the monitor's part history (panels/parthistory.h), numbered from
// 1 since the last RESET. The chart follows the history: each time the monitor shows
// its figures it takes the parts added since, so parts a triggered recording measured
// count as well. Limits are kept in the settings until set again; RESET starts the parts
// (and the patterns of the rules) anew and keeps the limits.

#include "monitor/trendstatistics.h"
#include "spc/limitsmessage.h"
#include "spc/ruleevaluator.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace monitor {

// The parts whose marks are kept: as many as the trend can show.
constexpr int chartMarksHeld = trendMax;

struct ControlChartState {
    std::optional<spc::ControlLimits> limits; // none until set
    QDateTime limitsSet;                      // when, in UTC
    spc::RuleSet rules = spc::RuleSet::Default();
    std::optional<spc::RuleEvaluator> evaluator; // while limits are in force
    std::uint64_t followedParts = 0; // the part history's count since RESET, as last taken
    // The rules part p broke, at p % chartMarksHeld (bits of spc::RuleSet); valid for the
    // newest chartMarksHeld parts followed.
    std::array<std::uint8_t, chartMarksHeld> marks{};
    QString lastAlarm; // empty: none since the limits were set or the last RESET
    std::uint64_t lastAlarmPart = 0;
};

extern ControlChartState controlChart;

// No limits, the default rules, nothing followed (the program's start, tests).
void ResetControlChart();

// New limits in force from the next part on: the rules' patterns start anew, and marks
// and the last alarm, which the old limits gave, are cleared.
void SetControlLimits(const spc::ControlLimits& limits, const QDateTime& when);
// Another choice of rules; the patterns seen so far count.
void SetControlRules(spc::RuleSet rules);
// RESET: no part followed, patterns, marks and the alarm cleared; limits and rules stay.
void RestartControlChart();

// Takes the parts added to the history since it was last followed: `held` are the
// history's newest parts, oldest first (the part numbered `total` last), `arrivedMs` when
// each came (milliseconds since the epoch, the same count), `total` the parts since RESET. Each new
// part is judged by the rules; a part that breaks a chosen one is marked, and the alarm of the
// newest such part is the last alarm. When more parts came than the history holds, the
// patterns start anew at the oldest one still held. A total below the last one (the
// history was reset) restarts the chart first.
void FollowParts(std::span<const double> held, std::span<const std::int64_t> arrivedMs,
                 std::uint64_t total);

// The rules part `part` broke; none for a part no longer held or not followed.
spc::RuleSet MarksOf(std::uint64_t part);

// What the chart shows, as one text line: the limits in force with their baseline, or
// how to set them.
QString LimitsLine();
// The last alarm, or "NO ALARM".
QString AlarmLine();

// The trend's traces interleaved as the strip chart takes them, for parts oldest first
// numbered firstPart, firstPart + 1, ...: GF, the band's upper and lower line, the centre,
// UCL and LCL (not a number while no limits are set), and a mark (the part's GF where it
// broke a chosen rule, else not a number).
constexpr int trendTraces = 7;
std::vector<double> TrendTraces(std::span<const double> parts, std::uint64_t firstPart,
                                const TrendLimits& band);

// The y range of the trend: the parts' (axis), widened to hold the control limits while
// they are set, never below 0.
AxisRange ChartAxis(std::span<const double> parts, AxisRange axis);

} // namespace monitor
