// The scope's arithmetic without a display: the rolling buffers and the auto-zoom of the
// scope charts and of the profile (the bands are in transfer_test.cpp).

#include "panels/chartbuffers.h"
#include "panels/scopescale.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace panels;

TEST(ChartBuffers, RollKeepsTheNewestHundredSamplesOldestFirst) {
    double buffer[chartValues] = {};
    // With 130 rolls into room for 100 samples, the first 30 drop out. The offsets 1000 and 2000
    // keep the three entries of a sample apart, so a swapped or shifted entry fails the checks
    // below.
    for (int k = 1; k <= 130; ++k) {
        RollSample(buffer, k, 1000 + k, 2000 + k);
    }
    // Samples 31..130 remain, 31 at the left.
    for (int k = 0; k < chartSamples; ++k) {
        ASSERT_EQ(buffer[3 * k], 31 + k) << k;
        ASSERT_EQ(buffer[3 * k + 1], 1031 + k) << k;
        ASSERT_EQ(buffer[3 * k + 2], 2031 + k) << k;
    }

    double trend[trendLength] = {};
    RollTrend(trend, 1.5);
    RollTrend(trend, 2.5);
    EXPECT_EQ(trend[999], 2.5);
    EXPECT_EQ(trend[998], 1.5);
    // A trend roll moves the history by one entry, so two rolls leave 998 of the 1000 zeros.
    EXPECT_EQ(std::count(trend, trend + trendLength, 0.0), trendLength - 2);
}

// Fills a buffer as SetPanelData would: `frames` samples of signal and band.
void Fill(double (&buffer)[chartValues], int frames, double lo, double hi, double upper,
          double lower) {
    for (int i = 0; i < frames; ++i) {
        // The signal climbs from lo to hi in ten equal steps and starts again, e.g. 400, 420, ...
        // 600; it takes at least 11 frames to reach hi.
        RollSample(buffer, lo + (hi - lo) * (i % 11) / 10.0, upper, lower);
    }
}

TEST(ScopeScale, AutoZoomCoversSignalBandAndLeftoverZeros) {
    struct Case {
        const char* what;
        int frames;
        double lo, hi, upper, lower, margin;
        YRange expected;
    };
    // The margin widens the extremes of signal and band: 380 - 15 = 365 and 620 + 15 = 635. After
    // only 60 frames 40 samples are still zero, so the lower end would be -15 and is held at 0.
    const Case cases[] = {
        {"NORM 400-600 in a band 380-620, all samples new", 150, 400, 600, 620, 380, 15,
         {365, 635}},
        {"the same while zeros of before are still in the buffer", 60, 400, 600, 620, 380, 15,
         {0, 635}},
        {"GF 0.2-1.0, no band", 150, 0.2, 1.0, 0, 0, 3, {0, 4}},
        {"INT 2000-2100 in a band 1950-2150", 100, 2000, 2100, 2150, 1950, 25, {1925, 2175}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double buffer[chartValues] = {};
        Fill(buffer, c.frames, c.lo, c.hi, c.upper, c.lower);
        const YRange r = AutoZoomRange(buffer, chartValues, c.margin);
        EXPECT_DOUBLE_EQ(r.min, c.expected.min);
        EXPECT_DOUBLE_EQ(r.max, c.expected.max);
    }
}

TEST(ScopeScale, FixedRangeBySourceUnlessAutoZoom) {
    double buffer[chartValues] = {};
    Fill(buffer, 100, 400, 600, 0, 0);
    // Indexed like chartScales. The third range ends at 200 although the samples reach 600, so the
    // data does not widen a fixed range.
    const YRange fixed[] = {{0, 1000}, {0, 4096}, {0, 200}, {0, 4096}};
    for (int source = 0; source < 4; ++source) {
        SCOPED_TRACE(source);
        const YRange r = ChartYRange(chartScales[source], false, buffer, chartValues);
        EXPECT_EQ(r.min, fixed[source].min);
        EXPECT_EQ(r.max, fixed[source].max);
        const YRange z = ChartYRange(chartScales[source], true, buffer, chartValues);
        EXPECT_EQ(z.max, 600 + chartScales[source].margin);
    }
}

TEST(ScopeScale, ProfileAutoZoom) {
    struct Case {
        uint16_t minprof, maxprof;
        YRange expected;
    };
    // The ends are tenths with a margin of 3: 52.3 - 3 = 49.3 and 104.7 + 3 = 107.7. For the
    // reversed pair the margin is applied before the exchange: 90 - 3 = 87 and 40 + 3 = 43 become
    // 43 to 87.
    const Case cases[] = {
        {523, 1047, {49.3, 107.7}},
        {20, 500, {0, 53}},  // lower end raised to 0
        {900, 400, {43, 87}}, // reversed ends exchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minprof << " " << c.maxprof);
        const YRange r = ProfileYRange(c.minprof, c.maxprof);
        EXPECT_NEAR(r.min, c.expected.min, 1e-9);
        EXPECT_NEAR(r.max, c.expected.max, 1e-9);
    }
}

} // namespace
