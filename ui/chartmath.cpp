#include "chartmath.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A nice step as factor * 10^exponent, factor 1, 2 or 5; false for no step.
bool StepParts(double span, int maxTicks, int* factor, int* exponent, bool wholeSteps = false) {
    if (!(span > 0) || !std::isfinite(span) || maxTicks < 1) {
        return false;
    }
    const double raw = span / maxTicks;
    int e = static_cast<int>(std::floor(std::log10(raw)));
    const double norm = raw / std::pow(10.0, e);
    if (norm <= 1.0) {
        *factor = 1;
    } else if (norm <= 2.0) {
        *factor = 2;
    } else if (norm <= 5.0) {
        *factor = 5;
    } else {
        *factor = 1;
        ++e;
    }
    if (wholeSteps && e < 0) {
        *factor = 1;
        e = 0;
    }
    *exponent = e;
    return true;
}

// k * 10^exponent as the double nearest to the decimal number, so that tick 3 of step
// 0.2 is 0.6 and not 0.6000000000000001 (a power of ten below one is not exact, its
// reciprocal is).
double Scaled(double k, int exponent) {
    return exponent >= 0 ? k * std::pow(10.0, exponent) : k / std::pow(10.0, -exponent);
}

} // namespace

double NiceStep(double span, int maxTicks, bool wholeSteps) {
    int factor = 0, exponent = 0;
    return StepParts(span, maxTicks, &factor, &exponent, wholeSteps) ? Scaled(factor, exponent)
                                                                     : 0.0;
}

QList<double> NiceTicks(double lo, double hi, int maxTicks, bool wholeSteps) {
    QList<double> ticks;
    int factor = 0, exponent = 0;
    if (!StepParts(hi - lo, maxTicks, &factor, &exponent, wholeSteps)) {
        return ticks;
    }
    const double step = Scaled(factor, exponent);
    // A tick within a millionth of a step of an end still counts as on the axis.
    const double slack = step * 1e-6;
    for (double k = std::ceil((lo - slack) / step);; k += 1.0) {
        const double v = Scaled(k * factor, exponent);
        if (v > hi + slack || ticks.size() > 2 * maxTicks + 2) {
            break;
        }
        ticks.append(v + 0.0); // no "-0" label
    }
    return ticks;
}

std::pair<double, double> AutoRange(double dataMin, double dataMax, double minSpan) {
    if (!std::isfinite(dataMin) || !std::isfinite(dataMax) || dataMin > dataMax) {
        return {0.0, 1.0};
    }
    double lo = dataMin, hi = dataMax;
    if (std::isfinite(minSpan) && hi - lo < minSpan) {
        // Widened about the middle of the data, so the data stay in the middle.
        const double middle = lo / 2 + hi / 2;
        lo = middle - minSpan / 2;
        hi = middle + minSpan / 2;
    }
    if (lo == hi) {
        const double pad = lo == 0.0 ? 1.0 : std::abs(lo) * 0.1;
        lo -= pad;
        hi += pad;
    }
    int factor = 0, exponent = 0;
    if (StepParts(hi - lo, 5, &factor, &exponent)) {
        const double step = Scaled(factor, exponent);
        // The slack keeps a value that lies on a tick (0.2 of step 0.2) on it.
        lo = Scaled(std::floor(lo / step + 1e-9) * factor, exponent);
        hi = Scaled(std::ceil(hi / step - 1e-9) * factor, exponent);
    }
    return {lo, hi};
}

double MapToPixel(double v, double lo, double hi, double p0, double p1) {
    if (!(hi > lo)) {
        return p0;
    }
    const double p = p0 + (v - lo) * (p1 - p0) / (hi - lo);
    if (std::isnan(p)) {
        return p0;
    }
    return std::clamp(p, -1e9, 1e9);
}

void DecimateColumns(std::span<const QPointF> points, QList<QPointF>* out) {
    out->clear();
    const size_t n = points.size();
    out->reserve(static_cast<qsizetype>(std::min<size_t>(n, 4096)));
    size_t i = 0;
    while (i < n) {
        const double column = std::floor(points[i].x());
        size_t last = i, low = i, high = i;
        while (last + 1 < n && std::floor(points[last + 1].x()) == column) {
            ++last;
            if (points[last].y() < points[low].y()) {
                low = last;
            }
            if (points[last].y() > points[high].y()) {
                high = last;
            }
        }
        size_t keep[4] = {i, std::min(low, high), std::max(low, high), last};
        size_t previous = n;
        for (size_t k : keep) {
            if (k != previous) {
                out->append(points[k]);
                previous = k;
            }
        }
        i = last + 1;
    }
}

} // namespace ui
