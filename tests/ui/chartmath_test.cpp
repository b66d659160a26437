// Tick placement, auto-scaled ranges, pixel mapping and polyline thinning of the charts.

#include "ui/chartmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(ChartMath, NiceStepIsOneTwoOrFiveTimesAPowerOfTen) {
    const struct {
        double span;
        int ticks;
        double step;
    } cases[] = {
        {1000, 5, 200}, {4096, 8, 1000}, {200, 5, 50}, {1, 5, 0.2}, {0.7, 7, 0.1},
        {2100, 6, 500}, {3, 10, 0.5},    {0, 5, 0},    {-5, 5, 0},  {NAN, 5, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ui::NiceStep(c.span, c.ticks), c.step) << c.span << " / " << c.ticks;
    }
}

TEST(ChartMath, TicksCoverTheRangeAndHitZeroExactly) {
    EXPECT_EQ(ui::NiceTicks(0, 1000, 5), QList<double>({0, 200, 400, 600, 800, 1000}));
    // -0.3 + k * 0.2 in floating point would give 1e-17 instead of 0 without the snap.
    const QList<double> ticks = ui::NiceTicks(-0.3, 0.7, 5);
    EXPECT_EQ(ticks, QList<double>({-0.2, 0.0, 0.2, 0.4, 0.6}));
    EXPECT_TRUE(ui::NiceTicks(5, 5, 5).isEmpty());
    EXPECT_TRUE(ui::NiceTicks(10, 0, 5).isEmpty());
}

// An axis of frames or parts has no tick between two: a graph of two frames reads 0 and 1,
// not 0.2 ... 1.0; a long one keeps its usual steps.
TEST(ChartMath, WholeStepsNeverFallBelowOne) {
    const struct {
        double lo, hi;
        QList<double> whole;
    } cases[] = {
        {0, 1, {0, 1}},
        {-1, 1, {-1, 0, 1}},
        {0, 3, {0, 1, 2, 3}},
        {0, 2000, {0, 500, 1000, 1500, 2000}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::NiceTicks(c.lo, c.hi, 5, true), c.whole) << c.lo << ".." << c.hi;
    }
    EXPECT_EQ(ui::NiceTicks(0, 1, 5), QList<double>({0, 0.2, 0.4, 0.6, 0.8, 1.0}));
    EXPECT_DOUBLE_EQ(ui::NiceStep(1, 5, true), 1.0);
    EXPECT_DOUBLE_EQ(ui::NiceStep(2000, 5, true), 500.0);
}

TEST(ChartMath, AutoRangeFitsTheDataOnWholeTicks) {
    const struct {
        double lo, hi;
        double expectLo, expectHi;
    } cases[] = {
        {0.2, 1.0, 0.2, 1.0}, {3, 97, 0, 100}, {400, 600, 400, 600},
        {412, 587, 400, 600}, {0, 0, -1, 1},   {50, 50, 44, 56},
        {-7, -7, -8, -6},     {NAN, 1, 0, 1},  {5, 1, 0, 1},
    };
    for (const auto& c : cases) {
        const auto [lo, hi] = ui::AutoRange(c.lo, c.hi);
        EXPECT_NEAR(lo, c.expectLo, 1e-9) << c.lo << ".." << c.hi;
        EXPECT_NEAR(hi, c.expectHi, 1e-9) << c.lo << ".." << c.hi;
    }
}

// A steady signal is not blown up: the range spans at least the minimum, with the data in
// its middle; data that span more are fitted as without a minimum.
TEST(ChartMath, AutoRangeKeepsAMinimumSpan) {
    const struct {
        double lo, hi, span;
    } widened[] = {{1980, 2020, 100}, {99.6, 100.4, 5}, {0, 0, 10}, {-3, -3, 1}};
    for (const auto& c : widened) {
        const auto [lo, hi] = ui::AutoRange(c.lo, c.hi, c.span);
        EXPECT_GE(hi - lo, c.span) << c.lo << ".." << c.hi;
        EXPECT_LE(hi - lo, 2 * c.span) << c.lo << ".." << c.hi;
        EXPECT_NEAR((lo + hi) / 2, (c.lo + c.hi) / 2, c.span / 4) << c.lo << ".." << c.hi;
    }
    EXPECT_EQ(ui::AutoRange(400, 600, 50), ui::AutoRange(400, 600));
}

TEST(ChartMath, MapToPixel) {
    EXPECT_DOUBLE_EQ(ui::MapToPixel(500, 0, 1000, 0, 200), 100);
    EXPECT_DOUBLE_EQ(ui::MapToPixel(0, 0, 1000, 180, 20), 180); // Y grows upward
    EXPECT_DOUBLE_EQ(ui::MapToPixel(1000, 0, 1000, 180, 20), 20);
    EXPECT_DOUBLE_EQ(ui::MapToPixel(1e300, 0, 1e-300, 0, 100), 1e9); // held, not inf
    EXPECT_DOUBLE_EQ(ui::MapToPixel(5, 3, 3, 7, 100), 7);            // empty range
}

// The thinned polyline must keep, for every pixel column, the first and last point and
// the extremes, in their original order, and nothing else.
TEST(ChartMath, DecimationKeepsEveryColumnsExtremesInOrder) {
    std::vector<QPointF> curve;
    for (int i = 0; i <= 20000; ++i) {
        const double x = i * 700.0 / 20000.0;
        curve.emplace_back(x, 100 + 80 * std::sin(i / 300.0) + (i % 7 == 0 ? 5 : 0));
    }
    QList<QPointF> out;
    ui::DecimateColumns(curve, &out);
    ASSERT_LE(out.size(), 4 * 701);
    ASSERT_GE(out.size(), 700);
    EXPECT_EQ(out.front(), curve.front());
    EXPECT_EQ(out.back(), curve.back());
    for (int column = 0; column < 700; column += 37) {
        double lo = 1e9, hi = -1e9, outLo = 1e9, outHi = -1e9;
        for (const QPointF& p : curve) {
            if (std::floor(p.x()) == column) {
                lo = std::min(lo, p.y());
                hi = std::max(hi, p.y());
            }
        }
        for (const QPointF& p : out) {
            if (std::floor(p.x()) == column) {
                outLo = std::min(outLo, p.y());
                outHi = std::max(outHi, p.y());
            }
        }
        EXPECT_EQ(lo, outLo) << "column " << column;
        EXPECT_EQ(hi, outHi) << "column " << column;
    }
    for (qsizetype i = 1; i < out.size(); ++i) {
        EXPECT_LE(out[i - 1].x(), out[i].x()) << "order lost at " << i;
    }
}

TEST(ChartMath, DecimationLeavesSparsePointsAlone) {
    const std::vector<QPointF> sparse = {{0, 5}, {3, 1}, {3.5, 9}, {3.9, 2}, {3.95, 4}, {8, 0}};
    QList<QPointF> out;
    ui::DecimateColumns(sparse, &out);
    // Column 3 holds four points: first (1), highest (9), lowest is the first, last (4).
    EXPECT_EQ(out, QList<QPointF>({{0, 5}, {3, 1}, {3.5, 9}, {3.95, 4}, {8, 0}}));
    ui::DecimateColumns({}, &out);
    EXPECT_TRUE(out.isEmpty());
}

} // namespace
