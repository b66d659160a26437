#pragma once

// The control chart on the gloss monitor's panel: the centre line and the control limits
// on the trend beside the tolerance band, a mark on each part that broke a chosen rule,
// the last alarm in words, Cp and Cpk of the parts shown, the rule choice and SET LIMITS.
// What is shown comes from monitor::controlChart (controlchart.h).

#include "monitor/trendstatistics.h"

#include <cstdint>
#include <span>

namespace monitor {

// At start: the limits and rules of the settings file in force, the check boxes set.
void ShowControlChartSettings();

// After the figures: the parts added since are judged, then the trend is drawn with the
// band, the limits and the marks on its y range, and the limits line, the alarm, Cp and
// Cpk are shown. parts: the parts on the chart, oldest first, the newest numbered total.
void ShowControlChart(std::span<const double> parts, std::uint64_t total, int n,
                      const TrendLimits& band, const TrendFigures& figures);

// No part on show (after RESET, before the first part): an empty trend on its reset range,
// the limits line, no alarm, Cp and Cpk 0.
void ShowEmptyControlChart(int n, AxisRange axis);

// SET LIMITS: the parts on the chart become the baseline, once the operator confirms the
// limits they give; kept in the settings until set again.
void SetLimitsFromChart();

// A rule's check box was changed: the rules on the panel are chosen and saved.
void ChooseRulesOnPanel();

} // namespace monitor
