// The gloss monitor's figures over the values the trend shows.

#include "monitor/trendstatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace {

using monitor::AxisRange;
using monitor::EvaluateTrend;
using monitor::SampleStandardDeviation;
using monitor::TrendLimits;
using monitor::WithinBand;

// Set-point, tolerance and peak-to-peak limit, in that order: values from 95 to 105 are good, and
// PP up to 3.
constexpr TrendLimits limits100{100.0, 5.0, 3.0};

// The example an operator checks by hand: one part at 120 outside 95 ... 105.
TEST(TrendFigures, TenPartsOneBad) {
    const std::vector<double> v{100, 101, 99, 100, 120, 100, 100, 98, 102, 100};
    const auto f = EvaluateTrend(v, limits100);
    EXPECT_EQ(f.count, 10);
    EXPECT_EQ(f.good, 9);
    EXPECT_DOUBLE_EQ(f.badPercent, 10.0);
    EXPECT_DOUBLE_EQ(f.mean, 102.0);
    EXPECT_TRUE(f.meanGood);
    // sum of squared deviations: 4+1+9+4+324+4+4+16+0+4 = 370; 370 / 9
    EXPECT_NEAR(f.stdDev, std::sqrt(370.0 / 9.0), 1e-12);
    // The lowest value is 98 and the highest 120, each moved outwards by 1.
    EXPECT_DOUBLE_EQ(f.axis.min, 97.0);
    EXPECT_DOUBLE_EQ(f.axis.max, 121.0);
}

struct BandCase {
    const char* name;
    double value;
    bool good;
};

// The extra thousandth keeps a value at the edge from being rejected for a rounding error in its
// last binary digits.
TEST(TrendFigures, BandEdgesAreWidenedByOneThousandth) {
    const BandCase cases[] = {
        {"set-point", 100.0, true},
        {"upper edge", 105.0, true},
        {"upper edge + 0.001", 105.001, true},
        {"upper edge + 0.002", 105.002, false},
        {"lower edge", 95.0, true},
        {"lower edge - 0.001", 94.999, true},
        {"lower edge - 0.002", 94.998, false},
        {"far above", 120.0, false},
        {"zero", 0.0, false},
    };
    for (const BandCase& c : cases) {
        EXPECT_EQ(WithinBand(c.value, limits100), c.good) << c.name;
    }
    // Other set-points and tolerances, including a tolerance of 0 and decimals.
    const TrendLimits others[] = {{0.0, 0.0, 0.0}, {37.3, 2.5, 0.0}, {2000.0, 0.1, 0.0},
                                  {123.4, 12.3, 0.0}, {1.0, 1.0, 0.0}};
    // Sums such as 37.3 + 2.5 are not exact in binary, so the border between +0.001 and +0.002
    // must hold whatever way they round: 39.801 is good and 39.802 is not. With set-point and
    // tolerance both 0, the thousandth is all that remains of the band.
    for (const TrendLimits& l : others) {
        const double hi = l.setPoint + l.tolerance;
        const double lo = l.setPoint - l.tolerance;
        EXPECT_TRUE(WithinBand(hi + 0.001, l)) << l.setPoint << " +- " << l.tolerance;
        EXPECT_FALSE(WithinBand(hi + 0.002, l)) << l.setPoint << " +- " << l.tolerance;
        EXPECT_TRUE(WithinBand(lo - 0.001, l)) << l.setPoint << " +- " << l.tolerance;
        EXPECT_FALSE(WithinBand(lo - 0.002, l)) << l.setPoint << " +- " << l.tolerance;
    }
}

// Peak-to-peak has an upper limit only, so 0 is good.
TEST(TrendFigures, PeakToPeakGoodUpToItsToleranceIncluded) {
    EXPECT_TRUE(monitor::PeakToPeakGood(0.0, limits100));
    EXPECT_TRUE(monitor::PeakToPeakGood(3.0, limits100));
    EXPECT_FALSE(monitor::PeakToPeakGood(3.1, limits100));
}

struct ShareCase {
    const char* name;
    std::vector<double> values;
    int good;
    double badPercent;
    bool meanGood;
};

TEST(TrendFigures, ShareOfBadParts) {
    // The share counts single parts while meanGood looks at the mean alone. For 100, 0, 0 one part
    // is good, two thirds are bad, and the mean of 33.3 is outside the band.
    const ShareCase cases[] = {
        {"all good", {99, 100, 101}, 3, 0.0, true},
        {"none good", {10, 20, 200, 300}, 0, 100.0, false},
        {"all zeros", std::vector<double>(10, 0.0), 0, 100.0, false},
        {"one of two", {100, 200}, 1, 50.0, false},
        {"one of three", {100, 0, 0}, 1, 100.0 * 2.0 / 3.0, false},
        // The mean is in the band though every part is out: the colours tell them apart.
        {"bad on both sides", {90, 110}, 0, 100.0, true},
    };
    for (const ShareCase& c : cases) {
        const auto f = EvaluateTrend(c.values, limits100);
        EXPECT_EQ(f.good, c.good) << c.name;
        EXPECT_DOUBLE_EQ(f.badPercent, c.badPercent) << c.name;
        EXPECT_EQ(f.meanGood, c.meanGood) << c.name;
    }
}

struct AxisCase {
    const char* name;
    std::vector<double> values;
    AxisRange axis;
};

TEST(TrendFigures, AxisOneAboveAndBelowNeverUnderZero) {
    // For 0.5 and 0.7 the lower end would be -0.5 and is held at 0, while the upper end is 1.7.
    // The row with 12000 fails if the search for the minimum starts from a fixed number below the
    // values. The band plays no part in the axis.
    const AxisCase cases[] = {
        {"all zeros", std::vector<double>(5, 0.0), {0.0, 1.0}},
        {"below one", {0.5, 0.7}, {0.0, 1.7}},
        {"exactly one", {1.0, 3.0}, {0.0, 4.0}},
        {"mid range", {95.5, 104.5, 100}, {94.5, 105.5}},
        {"one value repeated", {2000.0, 2000.0}, {1999.0, 2001.0}},
        {"above the start of the minimum search", {12000.0, 13000.0}, {11999.0, 13001.0}},
    };
    for (const AxisCase& c : cases) {
        const auto f = EvaluateTrend(c.values, limits100);
        EXPECT_DOUBLE_EQ(f.axis.min, c.axis.min) << c.name;
        EXPECT_DOUBLE_EQ(f.axis.max, c.axis.max) << c.name;
    }
}

// Reference: the deviations summed in long double around the exact mean of the values.
long double ReferenceStdDev(const std::vector<double>& v) {
    long double sum = 0.0L;
    for (double x : v) {
        sum += x;
    }
    const long double mean = sum / v.size();
    long double sq = 0.0L;
    for (double x : v) {
        sq += (x - mean) * (x - mean);
    }
    return std::sqrt(sq / (v.size() - 1));
}

// Values near 2000 with a spread of a tenth: a sum of squares less n * mean^2 loses the
// spread, and √Σ(v − mean)² / (n − 1) is not the standard deviation either.
TEST(TrendFigures, SampleStandardDeviationKeepsSmallSpreadsNearLargeValues) {
    struct Case {
        const char* name;
        std::vector<double> values;
        // A negative number can serve as the mark because a standard deviation is never below 0.
        double expected; // known exactly; < 0: from the reference alone
    };
    // Every value is 0.1 away from the mean of 2000, so the squares add up to 1000 * 0.01 = 10,
    // and the root of 10 / 999 is the expected figure.
    std::vector<double> alternating2000(1000);
    for (size_t i = 0; i < alternating2000.size(); ++i) {
        alternating2000[i] = i % 2 == 0 ? 1999.9 : 2000.1;
    }
    // The levels 1999.9, 2000.0 and 2000.1 take turns. As 1000 is not a multiple of 3, the lowest
    // comes once more than the others and the mean is not quite 2000, so the reference decides.
    std::vector<double> ramp(1000);
    for (size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = 2000.0 + 0.1 * static_cast<double>(i % 3) - 0.1;
    }
    // Eleven levels from 1e6 to 1e6 + 1. The squares are near 1e12, where a double has few digits
    // left for so small a spread.
    std::vector<double> tenths(1000);
    for (size_t i = 0; i < tenths.size(); ++i) {
        tenths[i] = 1e6 + 0.1 * static_cast<double>((i * 7919) % 11);
    }
    const Case cases[] = {
        {"n = 2", {100.0, 102.0}, std::sqrt(2.0)},
        {"n = 2 near 2000", {1999.9, 2000.0}, 0.1 / std::sqrt(2.0)},
        {"n = 3 near 2000", {1999.9, 2000.0, 2000.1}, 0.1},
        {"constant", std::vector<double>(1000, 2000.0), 0.0},
        {"n = 1000 alternating near 2000", alternating2000, 0.1 * std::sqrt(1000.0 / 999.0)},
        {"n = 1000 three levels near 2000", ramp, -1.0},
        {"n = 1000 near a million", tenths, -1.0},
        {"the ten parts", {100, 101, 99, 100, 120, 100, 100, 98, 102, 100}, std::sqrt(370.0 / 9)},
    };
    for (const Case& c : cases) {
        const double sd = SampleStandardDeviation(c.values);
        const double ref = static_cast<double>(ReferenceStdDev(c.values));
        // The tolerance is relative, about 1e-10 for a deviation of 0.1. The floor of 1e-3 leaves
        // 1e-12 for constant values, where a purely relative tolerance would be 0.
        EXPECT_NEAR(sd, ref, 1e-9 * std::max(ref, 1e-3)) << c.name;
        if (c.expected >= 0.0) {
            EXPECT_NEAR(sd, c.expected, 1e-9 * std::max(c.expected, 1e-3)) << c.name;
        }
    }
}

// Dividing by n - 1 has no meaning here, so 0 is the agreed answer; a NaN would fail the
// comparison, since it equals nothing.
TEST(TrendFigures, StandardDeviationOfFewerThanTwoValuesIsZero) {
    EXPECT_EQ(SampleStandardDeviation(std::vector<double>{}), 0.0);
    EXPECT_EQ(SampleStandardDeviation(std::vector<double>{42.0}), 0.0);
}

TEST(TrendFigures, TrendLengthHeldBetweenTwoAndAThousand) {
    // Each pair is the length asked for and the length used. Two is the least that gives a
    // standard deviation, and a thousand is all the history holds.
    const int cases[][2] = {{-5, 2}, {0, 2}, {1, 2}, {2, 2}, {100, 100}, {1000, 1000}, {1001, 1000},
                            {65535, 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(monitor::ClampTrendLength(c[0]), c[1]) << c[0];
    }
}

} // namespace
