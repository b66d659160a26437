// Strip charts and XY graphs: the points they hold, their axes, and what they draw.

#include "uitest.h"

#include "ui/chartctrl.h"
#include "ui/control.h"

#include <QImage>
#include <QTest>

#include <cmath>
#include <vector>

namespace {

using namespace uitest;

class Charts : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = Load(CHARTF::Resource);
    }
    QList<double> Trace(int trace) const {
        QList<double> points;
        EXPECT_EQ(ui::GetStripChartTrace(panel, CHARTF::GraphNorm, trace, &points), 0);
        return points;
    }
    // The widget as it would appear now.
    static QImage Picture(QWidget* w) {
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static int CountColour(const QImage& image, QColor colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                n += image.pixelColor(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    }
    int panel = 0;
    static constexpr int S = CHARTF::GraphNorm;
    static constexpr int G = CHARTF::GraphCalib;
};

TEST_F(Charts, StripChartKeepsPointsPerScreenOfEveryTrace) {
    // 3 traces, 5 points per screen: samples (value, upper, lower) interleaved.
    const double first[] = {500, 520, 480, 510, 530, 490};
    EXPECT_EQ(ui::PlotStripChart(panel, S, first, 6), 0);
    EXPECT_EQ(Trace(0), QList<double>({500, 510}));
    EXPECT_EQ(Trace(2), QList<double>({480, 490}));
    std::vector<double> more;
    for (int k = 0; k < 4; ++k) {
        more.insert(more.end(), {600.0 + k, 0.0, 0.0});
    }
    EXPECT_EQ(ui::PlotStripChart(panel, S, more.data(), int(more.size())), 0);
    EXPECT_EQ(Trace(0), QList<double>({510, 600, 601, 602, 603})); // scrolled by four
    EXPECT_EQ(Trace(1), QList<double>({530, 0, 0, 0, 0}));

    int pps = 0;
    EXPECT_EQ(ui::GetCtrlAttribute(panel, S, ui::attr::PointsPerScreen, &pps), 0);
    EXPECT_EQ(pps, 5);
    EXPECT_EQ(ui::SetCtrlAttribute(panel, S, ui::attr::PointsPerScreen, 3), 0);
    EXPECT_EQ(Trace(0), QList<double>({601, 602, 603}));

    EXPECT_EQ(ui::PlotStripChart(panel, S, first, 4), ui::UIE_BAD_VALUE); // not whole samples
    const double bad[] = {1, INFINITY, 3};
    EXPECT_EQ(ui::PlotStripChart(panel, S, bad, 3), ui::UIE_BAD_VALUE);
    const double negative[] = {1, 2, -INFINITY};
    EXPECT_EQ(ui::PlotStripChart(panel, S, negative, 3), ui::UIE_BAD_VALUE);
    EXPECT_EQ(Trace(0), QList<double>({601, 602, 603}));
    QList<double> none;
    EXPECT_EQ(ui::GetStripChartTrace(panel, S, 3, &none), ui::UIE_INDEX);
    EXPECT_EQ(ui::ClearStripChart(panel, S), 0);
    EXPECT_TRUE(Trace(0).isEmpty());
    EXPECT_EQ(ui::PlotStripChart(panel, G, first, 6),
              ui::UIE_BAD_VALUE); // a graph is no strip chart
}

TEST_F(Charts, StripChartAxisFixedOrFitted) {
    ui::ScaleMode mode = ui::ScaleMode::AutoScale;
    double lo = -1, hi = -1;
    EXPECT_EQ(ui::GetAxisScalingMode(panel, S, ui::Axis::LeftY, &mode, &lo, &hi), 0);
    EXPECT_EQ(mode, ui::ScaleMode::Manual);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1000);
    EXPECT_EQ(ui::SetAxisScalingMode(panel, S, ui::Axis::LeftY, ui::ScaleMode::Manual, 365, 635),
              0);
    ui::GetAxisScalingMode(panel, S, ui::Axis::LeftY, &mode, &lo, &hi);
    EXPECT_EQ(lo, 365);
    EXPECT_EQ(hi, 635);
    const double values[] = {412, 412, 412, 587, 587, 587};
    ui::PlotStripChart(panel, S, values, 6);
    EXPECT_EQ(ui::SetAxisScalingMode(panel, S, ui::Axis::LeftY, ui::ScaleMode::AutoScale, 0, 0), 0);
    ui::GetAxisScalingMode(panel, S, ui::Axis::LeftY, &mode, &lo, &hi);
    EXPECT_EQ(mode, ui::ScaleMode::AutoScale);
    EXPECT_LE(lo, 412);
    EXPECT_GE(hi, 587);
    EXPECT_EQ(ui::SetAxisScalingMode(panel, S, ui::Axis::LeftY, ui::ScaleMode::Manual, 5, 5),
              ui::UIE_BAD_VALUE);
    EXPECT_EQ(ui::SetAxisScalingMode(panel, S, ui::Axis::X, ui::ScaleMode::Manual, 0, 5),
              ui::UIE_BAD_ATTRIBUTE);
}

// A flat trace at the middle of the Y range is drawn across the middle of the chart.
TEST_F(Charts, StripChartDrawsItsTraces) {
    QWidget* w = ui::ControlWidget(panel, S);
    // Below the title line (whose legend shows the trace colours too).
    const int header = w->fontMetrics().height() + 6;
    const QImage empty = Picture(w).copy(0, header, w->width(), w->height() - header);
    EXPECT_EQ(CountColour(empty, Qt::red), 0);
    std::vector<double> flat;
    for (int k = 0; k < 5; ++k) {
        flat.insert(flat.end(), {500.0, 2000.0, -5.0}); // the bands lie outside the range
    }
    ui::PlotStripChart(panel, S, flat.data(), int(flat.size()));
    const QImage drawn = Picture(w).copy(0, header, w->width(), w->height() - header);
    const int red = CountColour(drawn, Qt::red);
    EXPECT_GT(red, w->width() / 2); // one line across most of the width
    EXPECT_LT(red, w->width() * 2);
    int top = drawn.height(), bottom = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixelColor(x, y) == QColor(Qt::red)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_LE(bottom - top, 1); // flat
    EXPECT_NEAR(top + header, w->height() / 2, w->height() / 6);
}

// Values that are no longer current are drawn grey, not in their colour, until marked
// current again.
TEST_F(Charts, FadedTracesAreGrey) {
    QWidget* w = ui::ControlWidget(panel, S);
    const int header = w->fontMetrics().height() + 6;
    std::vector<double> flat;
    for (int k = 0; k < 5; ++k) {
        flat.insert(flat.end(), {500.0, 2000.0, -5.0});
    }
    ui::PlotStripChart(panel, S, flat.data(), int(flat.size()));
    const auto plotArea = [&] {
        return Picture(w).copy(0, header, w->width(), w->height() - header);
    };
    ASSERT_GT(CountColour(plotArea(), Qt::red), w->width() / 2);
    ASSERT_EQ(ui::SetCtrlAttribute(panel, S, ui::attr::Faded, 1), 0);
    EXPECT_EQ(CountColour(plotArea(), Qt::red), 0);
    EXPECT_GT(CountColour(plotArea(), ui::FadedInk()), w->width() / 2);
    int faded = -1;
    ui::GetCtrlAttribute(panel, S, ui::attr::Faded, &faded);
    EXPECT_EQ(faded, 1);
    ui::SetCtrlAttribute(panel, S, ui::attr::Faded, 0);
    EXPECT_GT(CountColour(plotArea(), Qt::red), w->width() / 2);
}

// Band lines that lie at zero all along (no band taught) are left out of the legend; once
// one of their points is not zero they are in it again. A graph's legend names its plots.
TEST_F(Charts, LegendsNameWhatIsShown) {
    QStringList legend;
    ASSERT_EQ(ui::GetChartLegend(panel, S, &legend), 0);
    EXPECT_EQ(legend, QStringList({"NORM"})) << "an empty chart has no band";
    std::vector<double> samples;
    for (int k = 0; k < 5; ++k) {
        samples.insert(samples.end(), {500.0, 0.0, 0.0});
    }
    ui::PlotStripChart(panel, S, samples.data(), int(samples.size()));
    ui::GetChartLegend(panel, S, &legend);
    EXPECT_EQ(legend, QStringList({"NORM"}));
    const double banded[] = {500.0, 520.0, 480.0};
    ui::PlotStripChart(panel, S, banded, 3);
    ui::GetChartLegend(panel, S, &legend);
    EXPECT_EQ(legend, QStringList({"NORM", "UP", "LO"}));
    ASSERT_EQ(ui::GetChartLegend(panel, G, &legend), 0);
    EXPECT_EQ(legend, QStringList({"TABLE", "IDENTITY"}));
    EXPECT_EQ(ui::GetChartLegend(panel, 99, &legend), ui::UIE_NO_CONTROL);
}

// A point that is no number is a gap in its trace, and a trace of marks is drawn as a
// ring around each of its points: the monitor's parts with the control limits (none set)
// and a mark on the one part that broke a rule.
TEST_F(Charts, GapsAndMarks) {
    constexpr int M = CHARTF::GraphMarks;
    QWidget* w = ui::ControlWidget(panel, M);
    const int header = w->fontMetrics().height() + 6;
    std::vector<double> samples;
    for (int k = 0; k < 10; ++k) {
        const double signal = k == 4 || k == 5 ? NAN : 50.0;
        samples.insert(samples.end(), {signal, NAN, k == 8 ? 50.0 : NAN});
    }
    ASSERT_EQ(ui::PlotStripChart(panel, M, samples.data(), 24), 0); // up to the mark
    QStringList legend;
    ui::GetChartLegend(panel, M, &legend);
    EXPECT_EQ(legend, QStringList({"SIGNAL"})) << "no limit and no mark on screen";
    ASSERT_EQ(ui::PlotStripChart(panel, M, samples.data() + 24, 6), 0);
    ui::GetChartLegend(panel, M, &legend);
    EXPECT_EQ(legend, QStringList({"SIGNAL", "MARK"}));
    QList<double> points;
    ui::GetStripChartTrace(panel, M, 0, &points);
    ASSERT_EQ(points.size(), 10);
    EXPECT_TRUE(std::isnan(points[4]) && std::isnan(points[5]));

    const QImage drawn = Picture(w).copy(0, header, w->width(), w->height() - header);
    // The signal: two runs of columns with a gap between, where the two points are missing.
    QList<int> signalColumns;
    int markLeft = drawn.width(), markRight = -1, markTop = drawn.height(), markBottom = -1;
    for (int x = 0; x < drawn.width(); ++x) {
        for (int y = 0; y < drawn.height(); ++y) {
            const QColor c = drawn.pixelColor(x, y);
            if (c == QColor(Qt::blue) && (signalColumns.isEmpty() || signalColumns.last() != x)) {
                signalColumns << x;
            }
            // The ring is drawn smoothly: its pixels are red mixed with the background.
            if (c.red() > 200 && c.green() < 120 && c.blue() < 120) {
                markLeft = std::min(markLeft, x);
                markRight = std::max(markRight, x);
                markTop = std::min(markTop, y);
                markBottom = std::max(markBottom, y);
            }
        }
    }
    // Left of the ring (which covers the line where it lies on it).
    int runs = 0;
    for (qsizetype i = 0; i < signalColumns.size() && signalColumns[i] < markLeft; ++i) {
        runs += i == 0 || signalColumns[i] != signalColumns[i - 1] + 1 ? 1 : 0;
    }
    EXPECT_EQ(runs, 2) << "the line stops at the gap and starts again after it";
    // One ring, about 2 x 4.5 pixels across, around the point of part 8 at the middle.
    ASSERT_GE(markRight, 0) << "no mark drawn";
    EXPECT_GE(markRight - markLeft, 7);
    EXPECT_LE(markRight - markLeft, 13);
    EXPECT_GE(markBottom - markTop, 7);
    EXPECT_LE(markBottom - markTop, 13);
    EXPECT_NEAR((markTop + markBottom) / 2.0 + header, w->height() / 2.0, w->height() / 6.0);
    EXPECT_GT((markLeft + markRight) / 2, signalColumns.value(signalColumns.size() / 2));

    // A range fitted to the points leaves the gaps out.
    ui::SetAxisScalingMode(panel, M, ui::Axis::LeftY, ui::ScaleMode::AutoScale, 0, 0);
    ui::ScaleMode mode = ui::ScaleMode::Manual;
    double lo = NAN, hi = NAN;
    ui::GetAxisScalingMode(panel, M, ui::Axis::LeftY, &mode, &lo, &hi);
    EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi) && lo < 50 && hi > 50) << lo << " " << hi;
}

TEST_F(Charts, GraphPlotsAccumulateUntilDeleted) {
    int count = -1;
    EXPECT_EQ(ui::GetNumGraphPlots(panel, G, &count), 0);
    EXPECT_EQ(count, 0);
    std::vector<int> handles;
    for (int i = 0; i < 100; ++i) {
        const double x[] = {double(i), double(i + 1)};
        const double y[] = {double(i % 7), double((i + 1) % 7)};
        const int h = ui::PlotXY(panel, G, x, y, 2, 0x00FF00);
        EXPECT_GT(h, 0);
        handles.push_back(h);
    }
    ui::GetNumGraphPlots(panel, G, &count);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(ui::DeleteGraphPlot(panel, G, handles[10]), 0);
    EXPECT_EQ(ui::DeleteGraphPlot(panel, G, handles[10]), ui::UIE_INDEX);
    ui::GetNumGraphPlots(panel, G, &count);
    EXPECT_EQ(count, 99);
    EXPECT_EQ(ui::DeleteGraphPlot(panel, G, -1, false), 0);
    ui::GetNumGraphPlots(panel, G, &count);
    EXPECT_EQ(count, 0);

    const double x[] = {0, 1};
    const double y[] = {0, NAN};
    EXPECT_EQ(ui::PlotXY(panel, G, x, y, 2, 0xFF0000), ui::UIE_BAD_VALUE);
    EXPECT_EQ(ui::PlotXY(panel, G, x, x, 0, 0xFF0000), ui::UIE_BAD_VALUE);
    EXPECT_EQ(ui::PlotXY(panel, G, x, x, 2, -5), ui::UIE_BAD_VALUE);
    EXPECT_EQ(ui::PlotXY(panel, G, x, x, 2, 0xFF0000, 7), ui::UIE_BAD_VALUE);
    EXPECT_EQ(ui::PlotXY(panel, S, x, x, 2, 0xFF0000), ui::UIE_BAD_VALUE);
}

TEST_F(Charts, GraphAxes) {
    ui::ScaleMode mode;
    double lo, hi;
    EXPECT_EQ(ui::GetAxisScalingMode(panel, G, ui::Axis::X, &mode, &lo, &hi), 0);
    EXPECT_EQ(hi, 2100);
    EXPECT_EQ(ui::GetAxisScalingMode(panel, G, ui::Axis::LeftY, &mode, &lo, &hi), 0);
    EXPECT_EQ(hi, 2200);
    // Equal or inverted limits are refused and leave the axis as it was.
    EXPECT_EQ(ui::SetAxisScalingMode(panel, G, ui::Axis::X, ui::ScaleMode::Manual, 100, 100),
              ui::UIE_BAD_VALUE);
    EXPECT_EQ(ui::SetAxisScalingMode(panel, G, ui::Axis::X, ui::ScaleMode::Manual, 200, 100),
              ui::UIE_BAD_VALUE);
    ui::GetAxisScalingMode(panel, G, ui::Axis::X, &mode, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 2100);
    EXPECT_EQ(ui::SetAxisScalingMode(panel, G, ui::Axis::X, ui::ScaleMode::Manual, 100, 300), 0);
    ui::GetAxisScalingMode(panel, G, ui::Axis::X, &mode, &lo, &hi);
    EXPECT_EQ(lo, 100);
    EXPECT_EQ(hi, 300);
    // Fitted to the plots.
    const double x[] = {3, 97};
    const double y[] = {-40, 40};
    ui::PlotXY(panel, G, x, y, 2, 0x0000FF);
    ui::SetAxisScalingMode(panel, G, ui::Axis::X, ui::ScaleMode::AutoScale, 0, 0);
    ui::GetAxisScalingMode(panel, G, ui::Axis::X, &mode, &lo, &hi);
    EXPECT_EQ(mode, ui::ScaleMode::AutoScale);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
}

// New plots are drawn onto the cached plots; the picture must be the one a full redraw
// gives, whatever happened in between (axes growing, plots deleted).
TEST_F(Charts, IncrementalDrawingMatchesAFullRedraw) {
    auto* graph = dynamic_cast<ui::GraphControl*>(ui::ControlWidget(panel, G));
    ASSERT_NE(graph, nullptr);
    ui::SetAxisScalingMode(panel, G, ui::Axis::X, ui::ScaleMode::AutoScale, 0, 0);
    double previous = 0;
    auto AddSegments = [&](int from, int to, int colour) {
        for (int i = from; i < to; ++i) {
            const double x[] = {double(i), double(i + 1)};
            const double next = 100 + 80 * std::sin(i / 9.0);
            const double y[] = {previous, next};
            previous = next;
            ui::PlotXY(panel, G, x, y, 2, colour);
            if (i % 25 == 0) {
                Picture(graph); // draws, so the next plots go onto the cached image
            }
        }
    };
    AddSegments(0, 300, 0xFF0000);
    AddSegments(300, 340, 0x0000FF);
    const QImage incremental = Picture(graph);
    graph->View()->Invalidate(true);
    const QImage full = Picture(graph);
    EXPECT_EQ(incremental, full);
    EXPECT_GT(CountColour(full, Qt::red), 200);
    EXPECT_GT(CountColour(full, Qt::blue), 20);

    ui::DeleteGraphPlot(panel, G, -1, true);
    EXPECT_EQ(CountColour(Picture(graph), Qt::red), 0);
}

// The calibration draws two 20001-point curves: the thinned drawing must still cover
// the whole curve.
TEST_F(Charts, LongCurvesAreDrawnWhole) {
    std::vector<double> x(20001), y(20001);
    for (int i = 0; i <= 20000; ++i) {
        x[size_t(i)] = i / 10.0;
        y[size_t(i)] = i / 10.0;
    }
    EXPECT_GT(ui::PlotXY(panel, G, x.data(), y.data(), 20001, 0x00FF00), 0);
    const QImage image = Picture(ui::ControlWidget(panel, G));
    // The identity line from (0,0) to (2000,2000) on 0..2100 x 0..2200 reaches across
    // nearly the whole width of the plot area.
    int left = image.width(), right = 0;
    for (int y0 = 0; y0 < image.height(); ++y0) {
        for (int x0 = 0; x0 < image.width(); ++x0) {
            if (image.pixelColor(x0, y0) == QColor(Qt::green)) {
                left = std::min(left, x0);
                right = std::max(right, x0);
            }
        }
    }
    EXPECT_GT(right - left, image.width() * 3 / 4);
}

// A trace as light as lime is two pixels wide whichever way it runs: a flat run is two
// rows high in every column it crosses, a steep one two columns wide in every row, a
// diagonal one two or three rows high (its two pixels across, seen along a column).
TEST_F(Charts, ALightTraceIsTwoPixelsWideAtEverySlope) {
    QWidget* w = ui::ControlWidget(panel, G);
    struct Case {
        const char* what;
        double x[2], y[2]; // on 0..2100 x 0..2200
        bool acrossRows;   // measured along each row (a steep run) instead of each column
        int widest;        // pixels a column (or row) may have
    };
    const Case cases[] = {
        {"flat", {100, 1900}, {1100, 1100}, false, 2},
        {"steep", {1000, 1000}, {200, 2000}, true, 2},
        {"rising diagonal", {200, 1800}, {200, 1800}, false, 3},
        {"falling diagonal", {200, 1800}, {1800, 200}, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::DeleteGraphPlot(panel, G, -1, true);
        ui::PlotXY(panel, G, c.x, c.y, 2, 0x00FF00);
        // Below the title line, whose legend shows a lime swatch.
        const int header = w->fontMetrics().height() + 6;
        const QImage image = Picture(w).copy(0, header, w->width(), w->height() - header);
        // Lime pixels in each column (or row) that has any.
        QList<int> widths;
        const int lines = c.acrossRows ? image.height() : image.width();
        const int along = c.acrossRows ? image.width() : image.height();
        for (int i = 0; i < lines; ++i) {
            int n = 0;
            for (int j = 0; j < along; ++j) {
                const QPoint p = c.acrossRows ? QPoint(j, i) : QPoint(i, j);
                n += image.pixelColor(p) == QColor(Qt::green) ? 1 : 0;
            }
            if (n > 0) {
                widths.append(n);
            }
        }
        ASSERT_GT(widths.size(), 100);
        // The two ends may be cut differently; everything between is two pixels wide.
        for (int n : widths.mid(1, widths.size() - 2)) {
            ASSERT_GE(n, 2) << "a line thinner than two pixels";
            ASSERT_LE(n, c.widest) << "a line wider than two pixels";
        }
    }
}

} // namespace
