#pragma once

// The help texts of the buttons that save a chart or a report (right click, title
// "INFO!"); every chart has the same two.

namespace panels {

inline constexpr char InfoButtonChartPng[] =
    " Save the chart as a PNG picture, \n as shown or at a size of your choice. \n Shortcut "
    "Key: Ctrl+P. ";
inline constexpr char InfoButtonChartCsv[] =
    " Save the values the chart shows as a CSV table \n (a header names each column and its "
    "unit). \n Shortcut Key: Ctrl+E. ";
inline constexpr char InfoButtonMonitorReport[] =
    " Save the figures of the monitor as a short report: \n a PDF with the trend, or a CSV "
    "table (choose the file's kind). \n Shortcut Key: Ctrl+R. ";

} // namespace panels
