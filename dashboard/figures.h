#pragma once

// What the plant overview says about one sensor's last gloss values: the gloss monitor's
// own figures (mean, sample standard deviation, share of bad parts against the band) and
// the process capability against the same band. Pure: values in, figures out.

#include "cli/glossband.h"

#include <optional>
#include <span>

namespace dashboard {

// Why a sensor shows no capability.
enum class NoCapability {
    None,         // it has one
    NoBand,       // the sensor does not evaluate GF against a band
    TooFewValues, // the standard deviation needs two values
    NoSpread,     // every value equal: 6s is 0 and the quotient has no meaning
};

struct Figures {
    int count = 0;                    // values evaluated
    double mean = 0.0;                // 0 without values
    double stdDev = 0.0;              // sample standard deviation; 0 for fewer than two
    std::optional<double> badPercent; // share outside the band; none without a band or values
    std::optional<double> cp;         // 2T / 6s
    std::optional<double> cpk;        // min(G + T - mean, mean - (G - T)) / 3s
    NoCapability noCapability = NoCapability::NoBand;
};

// Figures over values, oldest first. Mean, standard deviation and the bad share are the
// gloss monitor's (the same band widened by 0.001 at each end); Cp and Cpk use the band
// as given. The band is the sensor's: set-point G and tolerance T.
Figures ComputeFigures(std::span<const double> values, const std::optional<cli::GlossBand>& band);

// Whether a gloss value lies in the band, as the monitor colours its display.
bool InBand(double gf, const cli::GlossBand& band);

} // namespace dashboard
