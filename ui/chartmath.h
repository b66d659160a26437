#pragma once

// Arithmetic of the charts that needs no display: tick placement, auto-scaled ranges,
// value-to-pixel mapping and the thinning of long polylines before they are stroked.

#include <QList>
#include <QPointF>

#include <span>
#include <utility>

namespace ui {

// Step between ticks for a span: 1, 2 or 5 times a power of ten, so that the span holds
// at most about maxTicks steps. 0 for an empty or non-finite span. With wholeSteps the
// step is at least 1: an axis that counts frames or parts has no tick between two.
double NiceStep(double span, int maxTicks, bool wholeSteps = false);

// Tick values on [lo, hi] at NiceStep spacing, lowest first; empty for an empty range.
QList<double> NiceTicks(double lo, double hi, int maxTicks, bool wholeSteps = false);

// The range an auto-scaled axis shows for data from dataMin to dataMax: widened about the
// middle to minSpan when the data span less, widened when the ends are equal, then rounded
// outward to whole ticks so that the axis changes only when the data leave it. Non-finite
// data give 0..1.
std::pair<double, double> AutoRange(double dataMin, double dataMax, double minSpan = 0.0);

// v on [lo, hi] to the pixel coordinate on [p0, p1] (p1 < p0 for a Y axis that grows
// upward). Far-off values are held within +-1e9 px so that a zoomed-in axis never feeds
// the painter an overflow.
double MapToPixel(double v, double lo, double hi, double p0, double p1);

// Thins a polyline given in pixel coordinates: of every run of consecutive points that
// fall into one pixel column it keeps the first, the lowest, the highest and the last, in
// their order. The stroked result covers the same pixels; a 20001-point curve across
// 700 columns becomes at most 2800 points.
void DecimateColumns(std::span<const QPointF> points, QList<QPointF>* out);

} // namespace ui
