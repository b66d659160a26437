#pragma once

// The limits of an individuals chart (each part a point, with the moving range of two
// neighbours) and the process capability against a tolerance band. Pure: parts in,
// figures out.
//
// The centre line is the mean of a baseline of parts, sigma the average moving range
// |x(i) - x(i-1)| divided by 1.128 (the mean range of two normal values, in sigma), and
// the control limits lie at the centre +/- 3 sigma. They say what the process does when
// left alone, and are kept apart from the tolerance band, which says what the customer
// accepts.

#include <QString>

#include <optional>
#include <span>

namespace spc {

// The factor from the average moving range of neighbouring parts to sigma.
constexpr double movingRangeFactor = 1.128;
// A moving range needs two parts.
constexpr int baselineMin = 2;

struct ControlLimits {
    double centre = 0.0;
    double sigma = 0.0;    // greater than 0
    int baselineParts = 0; // n: the parts the limits were computed from

    double Ucl() const { return centre + 3.0 * sigma; }
    double Lcl() const { return centre - 3.0 * sigma; }
    bool operator==(const ControlLimits&) const = default;
};

// The average moving range of the parts, oldest first, divided by 1.128; 0 for fewer
// than two parts.
double MovingRangeSigma(std::span<const double> parts);

struct BaselineResult {
    std::optional<ControlLimits> limits;
    QString error; // why there are none: too few parts, a value not a number, no spread
};

// The limits from a baseline of parts, oldest first. Refused with the reason for fewer
// than two parts, for a value that is not a finite number, and when all parts are equal
// (sigma 0: every other part would be an alarm).
BaselineResult LimitsFromBaseline(std::span<const double> parts);

// Whether limits as received from elsewhere can be used: a finite centre and a finite
// sigma greater than 0. Empty when they can, else the reason.
QString LimitsProblem(const ControlLimits& limits);

struct Capability {
    double cp = 0.0;  // (upper - lower) / 6 sigma
    double cpk = 0.0; // min(upper - mean, mean - lower) / 3 sigma
};

// Cp and Cpk of parts with this mean and sigma against the band lower ... upper. None
// when sigma is not above 1e-9 or a figure is not finite: the values carry the sensor's
// tenths, so a spread far below that is rounding, and would give a capability of millions.
std::optional<Capability> ProcessCapability(double mean, double sigma, double lower, double upper);

} // namespace spc
