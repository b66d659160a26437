/*
 * Works out a sensor's figures from its values by handing them to the monitor's trend evaluation
 * and then to spc's capability. ComputeFigures returns early at each missing precondition and
 * leaves the reason in noCapability.
 */
#include "dashboard/figures.h"

#include "monitor/trendstatistics.h"
#include "spc/controllimits.h"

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
    // Without a band the trend runs on default limits; its bad share then means nothing and is not
    // taken over.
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
    // With G 80, T 5, mean 81 and s 1 the limits are 75 and 85: Cp is 10/6 = 1.67, Cpk 4/3 = 1.33.
    const std::optional<spc::Capability> capability =
        spc::ProcessCapability(f.mean, f.stdDev, band->gf - band->tol, band->gf + band->tol);
    if (!capability) {
        f.noCapability = NoCapability::NoSpread;
        return f;
    }
    f.cp = capability->cp;
    f.cpk = capability->cpk;
    f.noCapability = NoCapability::None;
    return f;
}

} // namespace dashboard
