/*
 * Works out the Y range of a chart, either the fixed one or one fitted to the extremes plus a
 * margin, with the lower end of a fitted range held at 0 or above.
 */
#include "panels/scopescale.h"

#include <algorithm>
#include <utility>

namespace panels {

YRange AutoZoomRange(const double* values, int count, double margin) {
    double lowest = 10000.0;
    double highest = 0.0;
    for (int i = 0; i < count; ++i) {
        lowest = std::min(lowest, values[i]);
        highest = std::max(highest, values[i]);
    }
    return {std::max(lowest - margin, 0.0), highest + margin};
}

YRange ChartYRange(const ChartScale& scale, bool autoZoom, const double* values, int count) {
    return autoZoom ? AutoZoomRange(values, count, scale.margin) : scale.fixed;
}

YRange ProfileYRange(uint16_t minprof, uint16_t maxprof) {
    YRange r{std::max(minprof / 10.0 - 3.0, 0.0), maxprof / 10.0 + 3.0};
    // minprof 500 with maxprof 100 gives 47 and 13, exchanged to 13 and 47.
    if (r.max < r.min) {
        std::swap(r.min, r.max);
    }
    return r;
}

} // namespace panels
