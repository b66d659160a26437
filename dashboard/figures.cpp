#include "dashboard/figures.h"

#include "monitor/trendstatistics.h"

#include <algorithm>
#include <cmath>

namespace dashboard {

namespace {

monitor::TrendLimits Limits(const cli::GlossBand& band) {
    monitor::TrendLimits limits;
    limits.setPoint = band.gf;
    limits.tolerance = band.tol;
    return limits;
}

} // namespace

bool InBand(double gf, const cli::GlossBand& band) {
    return monitor::WithinBand(gf, Limits(band));
}

Figures ComputeFigures(std::span<const double> values, const std::optional<cli::GlossBand>& band) {
    Figures f;
    f.count = static_cast<int>(values.size());
    if (values.empty()) {
        f.noCapability = band ? NoCapability::TooFewValues : NoCapability::NoBand;
        return f;
    }
    const monitor::TrendFigures trend =
        monitor::EvaluateTrend(values, band ? Limits(*band) : monitor::TrendLimits{});
    f.mean = trend.mean;
    f.stdDev = trend.stdDev;
    if (!band) {
        f.noCapability = NoCapability::NoBand;
        return f;
    }
    f.badPercent = trend.badPercent;
    if (f.count < 2) {
        f.noCapability = NoCapability::TooFewValues;
        return f;
    }
    // The values carry the sensor's tenths: a spread far below that is rounding, not a
    // process, and would give a capability of millions.
    if (!(f.stdDev > 1e-9)) {
        f.noCapability = NoCapability::NoSpread;
        return f;
    }
    const double s = f.stdDev;
    f.cp = 2.0 * band->tol / (6.0 * s);
    f.cpk = std::min(band->gf + band->tol - f.mean, f.mean - (band->gf - band->tol)) / (3.0 * s);
    f.noCapability = NoCapability::None;
    return f;
}

} // namespace dashboard
