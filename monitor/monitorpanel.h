#pragma once

// The gloss monitor's panel: the trend of the last n gloss-factor values with its figures
// and colours, and the way in and out of the monitor, which replaces the main window.

#include "monitor/trendstatistics.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace monitor {

// Background colours of the displays: within the limits, outside them.
constexpr int goodColour = 0x00FF00;
constexpr int badColour = 0xFF0000;

// The chart's range after a reset.
constexpr double resetAxisMin = 0.0;
constexpr double resetAxisMax = 200.0;

// What green and red mean on the monitor, with the limits they are judged by now, and why
// the big GF display may show the same value in the other colour (it shows whether a
// vector is recognised).
QString ColourLegend(const TrendLimits& limits);

// How many parts the figures describe (none yet, all since RESET, or the last n of them)
// and when the newest came.
QString PartCountText(int shown, uint64_t total, const QDateTime& newestAt);

// Set-point, tolerance and PP tolerance from the first row of the teach table as it
// stands on the panel (edits there count from the next frame on).
TrendLimits ReadTrendLimits();
// n from EditTrendValues, held within 2 ... 1000.
int ReadTrendLength();

// After each part: the figures of the last n parts since RESET (fewer while fewer have
// passed), the latest part's GF and PP with their colours, the y range, and the whole
// window redrawn. The live loop's values are not parts and count for nothing here.
void ShowMonitorData();
// Clears the history: no parts, an empty chart on 0 ... 200, the displays 0.0 (the first
// three green), faded as no measurement until the first part; the share of bad parts
// keeps its value, faded too.
void ResetMonitor();
// Hides the monitor and shows the main panel.
void ChangePanelMonitor();
// Ends a running live loop and shows the monitor in place of the main panel.
void OpenMonitor();
// The close box and BACK: poll = 0, StopAutoSend, ChangePanelMonitor, but never an exchange
// nested in one that waits. While the monitoring loop runs, it only asks the loop to end;
// the start button's callback then stops the automatic sending once and leaves. While an
// exchange of another panel is still winding down, the sensor is not sending by itself
// (only the monitor and the triggered recorder start that, and each stops it), so the
// monitor leaves without a request of its own.
void LeaveMonitor();

} // namespace monitor
