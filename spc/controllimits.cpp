/*
 * Works out control limits from a baseline, checks limits that came from elsewhere, and computes
 * process capability. LimitsFromBaseline takes its sigma from MovingRangeSigma, and sigmaFloor is
 * the shared test for a spread too small to use. Refusals are returned, not thrown: as a text with
 * the reason, or as nullopt for the capability.
 */
#include "spc/controllimits.h"

#include <cmath>

namespace spc {

namespace {

// Below this sigma a spread is taken for rounding of the sensor's tenths.
constexpr double sigmaFloor = 1e-9;

} // namespace

// For 10, 12, 11 the ranges are 2 and 1, their average 1.5, and sigma 1.5 / 1.128, about 1.33.
double MovingRangeSigma(std::span<const double> parts) {
    if (parts.size() < 2) {
        return 0.0;
    }
    double sum = 0.0;
    for (size_t i = 1; i < parts.size(); ++i) {
        sum += std::fabs(parts[i] - parts[i - 1]);
    }
    return sum / static_cast<double>(parts.size() - 1) / movingRangeFactor;
}

BaselineResult LimitsFromBaseline(std::span<const double> parts) {
    BaselineResult result;
    const int n = static_cast<int>(parts.size());
    if (n < baselineMin) {
        result.error =
            QStringLiteral("a baseline needs at least %1 parts, %2 given").arg(baselineMin).arg(n);
        return result;
    }
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        // An infinite part would make sigma infinite, which passes the floor test below, so it has
        // to be caught here.
        if (!std::isfinite(parts[static_cast<size_t>(i)])) {
            result.error = QStringLiteral("part %1 of the baseline is not a number").arg(i + 1);
            return result;
        }
        sum += parts[static_cast<size_t>(i)];
    }
    const double sigma = MovingRangeSigma(parts);
    if (!(sigma > sigmaFloor)) {
        result.error =
            QStringLiteral("the %1 parts of the baseline are all equal: no limits can be "
                           "drawn")
                .arg(n);
        return result;
    }
    result.limits = ControlLimits{sum / n, sigma, n};
    return result;
}

QString LimitsProblem(const ControlLimits& limits) {
    if (!std::isfinite(limits.centre)) {
        return QStringLiteral("the centre is not a number");
    }
    // Written as a negation so that NaN fails too.
    if (!std::isfinite(limits.sigma) || !(limits.sigma > sigmaFloor)) {
        return QStringLiteral("sigma must be a number greater than 0");
    }
    // A finite centre and sigma can still overflow here: with sigma 1e308, 3 sigma exceeds the
    // largest double.
    if (!std::isfinite(limits.Ucl()) || !std::isfinite(limits.Lcl())) {
        return QStringLiteral("the control limits are out of range");
    }
    return QString();
}

std::optional<Capability> ProcessCapability(double mean, double sigma, double lower, double upper) {
    if (!(sigma > sigmaFloor) || !std::isfinite(sigma) || !std::isfinite(mean) ||
        !std::isfinite(lower) || !std::isfinite(upper)) {
        return std::nullopt;
    }
    Capability c;
    c.cp = (upper - lower) / (6.0 * sigma);
    // Cpk counts only the nearer edge. With mean 86, sigma 1 and band 80 to 90, cp is 10 / 6 =
    // 1.67 and cpk 4 / 3 = 1.33. A mean outside the band makes it negative.
    c.cpk = std::min(upper - mean, mean - lower) / (3.0 * sigma);
    return c;
}

} // namespace spc
