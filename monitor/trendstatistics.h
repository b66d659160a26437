#pragma once

// The gloss monitor's figures over the last n gloss-factor values: mean, sample standard
// deviation, share of bad parts and the chart's y range. Pure: values in, figures out.

#include <span>

namespace monitor {

constexpr int trendMin = 2;    // the standard deviation divides by n - 1
constexpr int trendMax = 1000; // the length of the gloss-factor history

// Set-point S, tolerance T and PP tolerance P: the first row of the teach table.
struct TrendLimits {
    double setPoint = 0.0;
    double tolerance = 0.0;
    double ppTolerance = 0.0;
};

// The chart's fixed y range.
struct AxisRange {
    double min = 0.0;
    double max = 0.0;
};

struct TrendFigures {
    int count = 0;         // n, the values evaluated
    int good = 0;          // values within the band
    double mean = 0.0;
    double stdDev = 0.0;   // sample standard deviation
    double badPercent = 0.0;
    bool meanGood = false; // the mean lies within the band
    AxisRange axis;
};

// n as the trend may use it: held within trendMin ... trendMax.
int ClampTrendLength(int n);

// A value is good within S - T ... S + T widened by 0.001 at both ends, ends included:
// the sensor's tenths and the table's decimals meet without a rounding step between them.
bool WithinBand(double value, const TrendLimits& limits);

// The PP of a part is good up to P, P included.
bool PeakToPeakGood(double pp, const TrendLimits& limits);

// sqrt(sum((v - mean)^2) / (n - 1)) in two passes, the second corrected by the residual
// sum of the deviations, so that values near 2000 with a spread of 0.1 keep their digits.
// 0 for fewer than two values.
double SampleStandardDeviation(std::span<const double> values);

// Smallest value less 1.0, never below 0.0, to largest value plus 1.0.
AxisRange TrendAxis(double smallest, double largest);

// Everything the monitor shows about the values (n = values.size(), at least 1).
// The share of bad parts is 100.0 when no value is good.
TrendFigures EvaluateTrend(std::span<const double> values, const TrendLimits& limits);

} // namespace monitor
