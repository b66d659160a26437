#pragma once

// The Y ranges of the scope charts and of the profile chart: fixed, or fitted to what
// the chart is about to show (auto-zoom).

#include <cstdint>

namespace panels {

struct YRange {
    double min = 0.0;
    double max = 0.0;
};

// Fixed Y range and auto-zoom margin of one SOURCE's chart.
struct ChartScale {
    YRange fixed;
    double margin;
};

// By SOURCE: NORM, INT, GF, RAW.
constexpr ChartScale chartScales[] = {
    {{0.0, 1000.0}, 15.0},
    {{0.0, 4096.0}, 25.0},
    {{0.0, 200.0}, 3.0},
    {{0.0, 4096.0}, 25.0},
};

// Auto-zoom over all count values of a chart buffer (signal, band lines and zeros not yet
// scrolled out alike): lowest (searched from 10000) minus margin, raised to 0 if below,
// to highest (searched from 0) plus margin.
YRange AutoZoomRange(const double* values, int count, double margin);

// The scope chart's range: the fixed one, or with autoZoom the buffer's.
YRange ChartYRange(const ChartScale& scale, bool autoZoom, const double* values, int count);

// Auto-zoom of the profile from its extremes in the sensor's tenths: minprof / 10 - 3
// (at least 0) to maxprof / 10 + 3, the ends exchanged if they come out reversed.
YRange ProfileYRange(uint16_t minprof, uint16_t maxprof);

} // namespace panels
