#pragma once

// The help texts of the gloss monitor, and of the main panel's button that opens it.
// Leading blanks and line breaks belong to the texts.

namespace monitor {

inline constexpr char InfoButtonMonitor[] =
    " Open a panel to monitor datas, \n when TRIGGER = SELF, EXT1, EXT2 or EXT3.";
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
inline constexpr char InfoButtonStopMonitor[] = " Stop monitoring of the gloss factor.";
inline constexpr char InfoButtonMonitorReset[] = " Reset the trend graph and displays.";
inline constexpr char InfoButtonMonitorGfBig[] =
    " Open a big display, which shows the gloss factor.";
inline constexpr char InfoButtonMonitorVecBig[] =
    " Open a big display, which shows the detected vector number.";
inline constexpr char InfoButtonMonitorClose[] =
    " Stop monitoring and go back to the main window.";

} // namespace monitor
