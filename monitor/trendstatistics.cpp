/*
 * Computes the monitor's figures from a window of values, without state or access to the panel.
 * EvaluateTrend gathers sum, extremes and good count in one pass, then leaves the spread, the band
 * check of the mean and the axis to the functions above it.
 */
#include "monitor/trendstatistics.h"

#include <algorithm>
#include <cmath>

namespace monitor {

namespace {
// Widening of the band at each end.
constexpr double bandSlack = 0.001;
} // namespace

int ClampTrendLength(int n) {
    return std::clamp(n, trendMin, trendMax);
}

bool WithinBand(double value, const TrendLimits& limits) {
    // With set-point 80 and tolerance 5, 85.0005 is still good and 85.002 is not.
    return value + bandSlack >= limits.setPoint - limits.tolerance &&
           value - bandSlack <= limits.setPoint + limits.tolerance;
}

bool PeakToPeakGood(double pp, const TrendLimits& limits) {
    return pp <= limits.ppTolerance;
}

double SampleStandardDeviation(std::span<const double> values) {
    const size_t n = values.size();
    if (n < 2) {
        return 0.0;
    }
    double sum = 0.0;
    for (double v : values) {
        sum += v;
    }
    const double mean = sum / static_cast<double>(n);
    double squares = 0.0;
    double residual = 0.0; // zero in exact arithmetic; corrects the rounding of mean
    for (double v : values) {
        const double d = v - mean;
        squares += d * d;
        residual += d;
    }
    // For 1, 2, 3 the mean is 2, the squares add up to 2 and the residual is 0, so the result is
    // sqrt(2 / 2) = 1.
    const double sumOfSquares = squares - residual * residual / static_cast<double>(n);
    // Rounding could leave a tiny negative sum, whose root would be NaN.
    return std::sqrt(std::max(sumOfSquares, 0.0) / static_cast<double>(n - 1));
}

AxisRange TrendAxis(double smallest, double largest) {
    // Equal values still get a range with height: 80 throughout gives 79 to 81.
    return {std::max(smallest - 1.0, 0.0), largest + 1.0};
}

TrendFigures EvaluateTrend(std::span<const double> values, const TrendLimits& limits) {
    TrendFigures f;
    f.count = static_cast<int>(values.size());
    // front() and the division by count need at least one value.
    if (values.empty()) {
        f.badPercent = 100.0;
        f.axis = TrendAxis(0.0, 0.0);
        return f;
    }
    double smallest = values.front();
    double largest = values.front();
    double sum = 0.0;
    for (double v : values) {
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
        sum += v;
        if (WithinBand(v, limits)) {
            ++f.good;
        }
    }
    f.mean = sum / f.count;
    f.stdDev = SampleStandardDeviation(values);
    f.badPercent = f.good > 0 ? 100.0 * (f.count - f.good) / f.count : 100.0;
    f.meanGood = WithinBand(f.mean, limits);
    f.axis = TrendAxis(smallest, largest);
    return f;
}

} // namespace monitor
