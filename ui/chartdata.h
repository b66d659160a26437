#pragma once

// What the strip charts and XY graphs hold, apart from drawing it: the scrolling window of
// a strip chart and the accumulated plots of a graph. Both are fed for hours (one frame
// after the other), so adding is constant time and the memory per point is small.

#include <QList>
#include <QPointF>

#include <vector>

namespace ui {

// The points now on a strip chart: the newest pointsPerScreen of every trace, kept in one
// ring of interleaved samples.
class StripData {
public:
    explicit StripData(int traces = 1, int pointsPerScreen = 100);

    int Traces() const { return traces; }
    int PointsPerScreen() const { return capacity; }
    // A smaller window keeps the newest points; a larger one keeps all there are.
    void SetPointsPerScreen(int points);
    // count values, interleaved trace by trace; false (nothing added) unless count is a
    // whole number of samples.
    bool Append(const double* values, int count);
    void Clear();

    int Count() const { return count; }     // samples on screen
    double At(int trace, int sample) const; // sample 0 is the oldest on screen
    QList<double> Trace(int trace) const;
    // Lowest and highest number of all traces (a point that is not a number has none);
    // false when the chart holds no number.
    bool Range(double* lo, double* hi) const;

private:
    int traces;
    int capacity;
    std::vector<double> ring; // capacity samples of `traces` values each
    int start = 0;            // slot of the oldest sample
    int count = 0;
};

// One plot of a graph: its points are points()[first .. first + count).
struct GraphPlot {
    int handle;
    int colour;
    int style;
    qsizetype first;
    qsizetype count;
};

// A run of plots drawn as one polyline (or one set of dots): points()[first .. first+count).
struct GraphRun {
    int colour;
    int style;
    qsizetype first;
    qsizetype count;
};

// The plots of an XY graph. A line plot of the same colour that starts where the previous
// one ended (the recorder's segment per frame) shares that point and joins its run, so a
// recording of N frames is drawn as one polyline of N points.
class GraphData {
public:
    // Returns the new plot's handle (> 0). Points must be finite and count >= 1.
    int Add(const double* x, const double* y, int count, int colour, int style);
    bool Remove(int handle);
    void Clear();

    int PlotCount() const { return static_cast<int>(plots.size()); }
    const std::vector<GraphPlot>& Plots() const { return plots; }
    const std::vector<GraphRun>& Runs() const { return runs; }
    const std::vector<QPointF>& Points() const { return points; }
    // Bounds of all points; false when there are none.
    bool Bounds(double* xMin, double* xMax, double* yMin, double* yMax) const;

private:
    void Include(const QPointF& p);

    std::vector<GraphPlot> plots;
    std::vector<GraphRun> runs;
    std::vector<QPointF> points;
    int nextHandle = 1;
    double bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
};

} // namespace ui
