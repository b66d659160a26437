/*
 * Holds the texts that the monitor's controls show on a right click; there is no logic here. Some
 * are passed to ShowHelp by a callback, others are template arguments of HelpOnlyCallback, which
 * works because inline constexpr arrays have one fixed address in the whole program. The texts of
 * the rules stand in an array instead, picked by rule number less one, so their order is part of
 * the code.
 */
#pragma once

// The help texts of the gloss monitor, and of the main panel's button that opens it.
// Leading blanks and line breaks belong to the texts.

namespace monitor {

inline constexpr char InfoButtonMonitor[] =
    " Open a panel to monitor datas, \n when TRIGGER = SELF, EXT1, EXT2 or EXT3.";
// Each passing part counts as one scan. ReadTrendLength holds the number within 2 ... 1000,
// whatever is typed.
inline constexpr char InfoEditTrendValues[] = " Select the number of last scans to be shown.";
inline constexpr char InfoGraphMonitor[] = " Displays the Trend of the gloss factor.";
inline constexpr char InfoDispGfTrend[] =
    " Displays the mean gloss factor of the values, \n which are shown in the graph.";
inline constexpr char InfoDispStdDev[] =
    " Displays the standard deviation from the mean value GF TREND, \n which are shown in the "
    "graph.";
inline constexpr char InfoDispBad[] =
    " Displays in percent, how much parts within the graph, were bad.";
inline constexpr char InfoButtonStartMonitor[] = " Start monitoring of the gloss factor.";
// Stopping leaves the monitor open with its last values marked as stopped; only leaving, or a
// failed line that is not being retried, brings back the main window.
inline constexpr char InfoButtonStopMonitor[] = " Stop monitoring of the gloss factor.";
// The share of bad parts is the exception: it keeps its value and is only faded.
inline constexpr char InfoButtonMonitorReset[] = " Reset the trend graph and displays.";
inline constexpr char InfoButtonMonitorGfBig[] =
    " Open a big display, which shows the gloss factor.";
inline constexpr char InfoButtonMonitorVecBig[] =
    " Open a big display, which shows the detected vector number.";
inline constexpr char InfoButtonMonitorClose[] =
    " Stop monitoring and go back to the main window.";

// The control chart.
inline constexpr char InfoButtonSetLimits[] =
    " Make the control limits from the parts on the chart \n"
    " (the last TREND VALUES parts): CENTRE is their mean, \n"
    " SIGMA their average moving range / 1.128, \n"
    " the limits CENTRE +/- 3 SIGMA. Take them while the line runs steady; \n"
    " they stay in force, also after a restart, until set again.";
// Example: GF TOL 2 and a standard deviation of 0.5 give 4 / 3 = 1.33.
inline constexpr char InfoDispCp[] =
    " Process capability of the parts on the chart: \n"
    " the width of the tolerance band (2 x GF TOL) \n"
    " divided by 6 standard deviations. Above 1.33 the parts fit the band well.";
inline constexpr char InfoDispCpk[] =
    " Process capability allowing for where the parts lie: \n"
    " the distance from GF TREND to the nearer end of the band \n"
    " divided by 3 standard deviations. Below CP: the parts are off centre.";
// The rules' check boxes, rule 1 first.
inline constexpr const char* InfoCheckRule[] = {
    " Rule 1: 1 part beyond 3 sigma, outside the control limits. \n A single wild part.",
    " Rule 2: 9 parts in a row on one side of the centre. \n The mean has shifted.",
    " Rule 3: 6 parts in a row steadily rising or falling. \n A drift: warming up, wear, dirt.",
    " Rule 4: 14 parts in a row alternating up and down. \n Two alternating sources.",
    " Rule 5: 2 of 3 parts beyond 2 sigma on the same side. \n An early sign of a shift.",
    " Rule 6: 4 of 5 parts beyond 1 sigma on the same side. \n An early sign of a smaller shift.",
    " Rule 7: 15 parts in a row within 1 sigma of the centre. \n Limits too wide, or sorted parts.",
    " Rule 8: 8 parts in a row beyond 1 sigma, on both sides. \n Two mixed streams.",
};

} // namespace monitor
