// The strip chart's scrolling window and the graph's accumulated plots.

#include "ui/chartdata.h"
#include "ui/uitypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<double> Interleaved(int samples, int traces, double base) {
    std::vector<double> v;
    for (int s = 0; s < samples; ++s) {
        for (int t = 0; t < traces; ++t) {
            v.push_back(base + s + 1000 * t);
        }
    }
    return v;
}

TEST(StripData, ScrollsAndKeepsTheNewestPointsOfEveryTrace) {
    ui::StripData strip(3, 5);
    const std::vector<double> first = Interleaved(3, 3, 0); // samples 0, 1, 2
    ASSERT_TRUE(strip.Append(first.data(), 9));
    EXPECT_EQ(strip.Trace(0), QList<double>({0, 1, 2}));
    const std::vector<double> more = Interleaved(4, 3, 10); // samples 10..13
    ASSERT_TRUE(strip.Append(more.data(), 12));
    EXPECT_EQ(strip.Count(), 5);
    EXPECT_EQ(strip.Trace(0), QList<double>({2, 10, 11, 12, 13}));
    EXPECT_EQ(strip.Trace(2), QList<double>({2002, 2010, 2011, 2012, 2013}));
    double lo = 0, hi = 0;
    ASSERT_TRUE(strip.Range(&lo, &hi));
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 2013);
}

TEST(StripData, RejectsValuesThatAreNotWholeSamples) {
    ui::StripData strip(3, 5);
    const std::vector<double> v = Interleaved(2, 3, 0);
    EXPECT_FALSE(strip.Append(v.data(), 4));
    EXPECT_FALSE(strip.Append(v.data(), -3));
    EXPECT_EQ(strip.Count(), 0);
    EXPECT_TRUE(strip.Append(nullptr, 0));
}

// The scope appends its whole 100-sample buffer to a chart of 101 points per screen:
// the chart shows one point of the previous draw and then the 100 new samples.
TEST(StripData, ScopeRedrawLeavesOnePointOfThePreviousDraw) {
    ui::StripData strip(3, 100);
    strip.SetPointsPerScreen(101);
    const std::vector<double> a = Interleaved(100, 3, 0);
    const std::vector<double> b = Interleaved(100, 3, 500);
    strip.Append(a.data(), 300);
    strip.Append(b.data(), 300);
    const QList<double> trace = strip.Trace(1);
    ASSERT_EQ(trace.size(), 101);
    EXPECT_EQ(trace.front(), 1099);
    EXPECT_EQ(trace[1], 1500);
    EXPECT_EQ(trace.back(), 1599);
}

// The profile chart changes its window between draws: 151 for the fixed scale, anzprof + 2
// for the auto-zoom; the points that fit stay.
TEST(StripData, ChangingPointsPerScreenKeepsTheNewest) {
    ui::StripData strip(1, 151);
    const std::vector<double> profile = Interleaved(150, 1, 0); // 0..149
    strip.Append(profile.data(), 150);
    strip.SetPointsPerScreen(62);
    EXPECT_EQ(strip.Count(), 62);
    EXPECT_EQ(strip.Trace(0).front(), 88);
    const std::vector<double> shorter = Interleaved(60, 1, 1000);
    strip.Append(shorter.data(), 60);
    const QList<double> t = strip.Trace(0);
    ASSERT_EQ(t.size(), 62);
    EXPECT_EQ(t[0], 148);
    EXPECT_EQ(t[1], 149);
    EXPECT_EQ(t[2], 1000);
    strip.SetPointsPerScreen(151); // growing keeps all there are
    EXPECT_EQ(strip.Trace(0), t);
    strip.Clear();
    EXPECT_EQ(strip.Count(), 0);
    double lo, hi;
    EXPECT_FALSE(strip.Range(&lo, &hi));
}

TEST(StripData, AppendingMoreThanAScreenShowsTheTail) {
    ui::StripData strip(2, 4);
    const std::vector<double> v = Interleaved(10, 2, 0);
    strip.Append(v.data(), 20);
    EXPECT_EQ(strip.Trace(0), QList<double>({6, 7, 8, 9}));
    EXPECT_EQ(strip.Trace(1), QList<double>({1006, 1007, 1008, 1009}));
}

void Segment(ui::GraphData& g, double x0, double y0, double x1, double y1, int colour,
             int style = ui::PLOT_LINE) {
    const double x[] = {x0, x1};
    const double y[] = {y0, y1};
    g.Add(x, y, 2, colour, style);
}

// The recorder adds one two-point segment per frame; consecutive segments of one colour
// become one polyline whose points are stored once.
TEST(GraphData, ConsecutiveSegmentsJoinOneRun) {
    ui::GraphData g;
    Segment(g, 0, 5, 0, 5, 0xFF0000); // first frame: a single point
    for (int i = 1; i <= 1000; ++i) {
        Segment(g, i - 1, 5 + (i - 1) % 3, i, 5 + i % 3, 0xFF0000);
    }
    EXPECT_EQ(g.PlotCount(), 1001);
    ASSERT_EQ(g.Runs().size(), 1u); // the lone point starts the run the others join
    EXPECT_EQ(g.Runs()[0].count, 1002);
    EXPECT_EQ(g.Points().size(), 1002u);
    double x0, x1, y0, y1;
    ASSERT_TRUE(g.Bounds(&x0, &x1, &y0, &y1));
    EXPECT_EQ(x1, 1000);
    EXPECT_EQ(y0, 5);
    EXPECT_EQ(y1, 7);
}

TEST(GraphData, RunsBreakOnColourStyleOrGap) {
    ui::GraphData g;
    Segment(g, 0, 0, 1, 1, 0x0000FF);
    Segment(g, 1, 1, 2, 2, 0x00FF00);                  // other colour
    Segment(g, 2, 2, 3, 3, 0x00FF00, ui::PLOT_POINTS); // dots never join
    Segment(g, 3, 3, 4, 4, 0x00FF00, ui::PLOT_POINTS);
    Segment(g, 7, 7, 8, 8, 0x00FF00); // does not start where the last ended
    EXPECT_EQ(g.Runs().size(), 5u);
    EXPECT_EQ(g.Points().size(), 10u);
}

TEST(GraphData, RemovingOnePlotKeepsTheOthersAndTheirHandles) {
    ui::GraphData g;
    Segment(g, 0, 0, 1, 10, 1);
    Segment(g, 1, 10, 2, 20, 1);
    Segment(g, 2, 20, 3, 99, 1);
    const int third = g.Plots()[2].handle;
    const int first = g.Plots()[0].handle;
    ASSERT_TRUE(g.Remove(g.Plots()[1].handle));
    EXPECT_FALSE(g.Remove(12345));
    ASSERT_EQ(g.PlotCount(), 2);
    EXPECT_EQ(g.Plots()[0].handle, first);
    EXPECT_EQ(g.Plots()[1].handle, third);
    EXPECT_EQ(g.Runs().size(), 2u); // the gap splits the run
    const ui::GraphPlot& p = g.Plots()[1];
    EXPECT_EQ(g.Points()[p.first], QPointF(2, 20));
    EXPECT_EQ(g.Points()[p.first + 1], QPointF(3, 99));
    ASSERT_TRUE(g.Remove(third));
    double x0, x1, y0, y1;
    ASSERT_TRUE(g.Bounds(&x0, &x1, &y0, &y1));
    EXPECT_EQ(y1, 10); // bounds shrink with the removed plot
    Segment(g, 5, 5, 6, 6, 1);
    EXPECT_GT(g.Plots().back().handle, third); // handles are never reused
    g.Clear();
    EXPECT_EQ(g.PlotCount(), 0);
    EXPECT_FALSE(g.Bounds(&x0, &x1, &y0, &y1));
}

} // namespace
