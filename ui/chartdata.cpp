/*
 * Stores chart points in two ways. A strip chart overwrites the oldest sample in a ring of fixed
 * size, so its memory does not grow with running time. A graph appends to one shared point list,
 * into which both plots (what the caller can delete) and runs (what is drawn in one go) point by
 * index. Bounds are widened as points arrive, so asking for them needs no scan, but deleting a
 * single plot means building the lists again.
 */
#include "chartdata.h"

#include "uitypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

// Both sizes are raised to at least 1 because they serve as divisors later. The ring is sized from
// the members, which works because they are declared before it.
StripData::StripData(int traces_, int pointsPerScreen)
    : traces(std::max(1, traces_)), capacity(std::max(1, pointsPerScreen)),
      ring(static_cast<size_t>(traces) * capacity, 0.0) {}

void StripData::SetPointsPerScreen(int points) {
    points = std::max(1, points);
    if (points == capacity) {
        return;
    }
    const int keep = std::min(count, points);
    std::vector<double> next(static_cast<size_t>(traces) * points, 0.0);
    for (int s = 0; s < keep; ++s) {
        for (int t = 0; t < traces; ++t) {
            // Copies the newest samples, oldest first. With 100 held and 40 wanted, slot 0 gets
            // sample 60. At still reads the old ring here, so ring, capacity and start may change
            // only after the loop.
            next[static_cast<size_t>(s) * traces + t] = At(t, count - keep + s);
        }
    }
    ring.swap(next);
    capacity = points;
    start = 0;
    count = keep;
}

bool StripData::Append(const double* values, int n) {
    if (n < 0 || n % traces != 0 || (n > 0 && values == nullptr)) {
        return false;
    }
    int samples = n / traces;
    // Samples that would scroll out within this same call are never shown.
    const int skip = std::max(0, samples - capacity);
    // With one trace, 100 points per screen and 250 values, the first 150 are skipped and 100 are
    // written.
    values += static_cast<size_t>(skip) * traces;
    samples -= skip;
    for (int s = 0; s < samples; ++s) {
        int slot;
        // While there is room the sample goes behind the newest. Once full, it replaces the oldest
        // and start moves on: with capacity 4 and start 3, slot 3 is overwritten and start wraps
        // to 0.
        if (count < capacity) {
            slot = (start + count) % capacity;
            ++count;
        } else {
            slot = start;
            start = (start + 1) % capacity;
        }
        std::copy_n(values + static_cast<size_t>(s) * traces, traces,
                    ring.begin() + static_cast<ptrdiff_t>(slot) * traces);
    }
    return true;
}

void StripData::Clear() {
    start = 0;
    count = 0;
}

// Does not check its arguments: trace must be below traces and sample below count, or a stale or
// foreign value is read.
double StripData::At(int trace, int sample) const {
    const int slot = (start + sample) % capacity;
    return ring[static_cast<size_t>(slot) * traces + trace];
}

QList<double> StripData::Trace(int trace) const {
    QList<double> list;
    list.reserve(count);
    for (int s = 0; s < count; ++s) {
        list.append(At(trace, s));
    }
    return list;
}

bool StripData::Range(double* lo, double* hi) const {
    if (count == 0) {
        return false;
    }
    // A point that is not a number (a limit not set, a part without a mark) has no place.
    double a = std::numeric_limits<double>::infinity(), b = -a;
    for (int s = 0; s < count; ++s) {
        for (int t = 0; t < traces; ++t) {
            const double v = At(t, s);
            if (std::isfinite(v)) {
                a = std::min(a, v);
                b = std::max(b, v);
            }
        }
    }
    // Still infinity above minus infinity if no finite value was met, as when all points are gaps.
    if (a > b) {
        return false;
    }
    *lo = a;
    *hi = b;
    return true;
}

// Must run before the point is stored: an empty list marks the first point, which replaces
// whatever bounds were left from before a Clear.
void GraphData::Include(const QPointF& p) {
    if (points.empty()) {
        bx0 = bx1 = p.x();
        by0 = by1 = p.y();
        return;
    }
    bx0 = std::min(bx0, p.x());
    bx1 = std::max(bx1, p.x());
    by0 = std::min(by0, p.y());
    by1 = std::max(by1, p.y());
}

int GraphData::Add(const double* x, const double* y, int count, int colour, int style) {
    const QPointF firstPoint(x[0], y[0]);
    // The last stored point always ends the last run, so comparing with it is enough. QPointF
    // compares approximately, so a start that differs only by rounding joins too, and the point
    // already stored is kept.
    const bool joins = style == PLOT_LINE && !runs.empty() && runs.back().colour == colour &&
                       runs.back().style == PLOT_LINE && points.back() == firstPoint;
    GraphPlot plot{nextHandle++, colour, style, static_cast<qsizetype>(points.size()), count};
    int from = 0;
    if (joins) {
        // Example: (0,0),(1,1) followed by (1,1),(2,3) stores three points. The second plot has
        // first 1 and count 2, and the run grows from 2 to 3.
        plot.first -= 1; // the shared point stays stored once
        from = 1;
    }
    for (int i = from; i < count; ++i) {
        const QPointF p(x[i], y[i]);
        Include(p);
        points.push_back(p);
    }
    if (joins) {
        runs.back().count += count - 1;
    } else {
        runs.push_back({colour, style, plot.first, count});
    }
    plots.push_back(plot);
    return plot.handle;
}

bool GraphData::Remove(int handle) {
    const auto it = std::find_if(plots.begin(), plots.end(),
                                 [handle](const GraphPlot& p) { return p.handle == handle; });
    if (it == plots.end()) {
        return false;
    }
    // Rare (the program deletes all plots at once): rebuild the others in their order.
    const std::vector<GraphPlot> keep = [&] {
        std::vector<GraphPlot> k(plots.begin(), it);
        k.insert(k.end(), it + 1, plots.end());
        return k;
    }();
    // The kept plots still index the old list, so it is moved aside before Clear empties the
    // members.
    const std::vector<QPointF> oldPoints = std::move(points);
    const int next = nextHandle;
    Clear();
    std::vector<double> xs, ys;
    for (const GraphPlot& p : keep) {
        xs.clear();
        ys.clear();
        for (qsizetype i = 0; i < p.count; ++i) {
            xs.push_back(oldPoints[p.first + i].x());
            ys.push_back(oldPoints[p.first + i].y());
        }
        Add(xs.data(), ys.data(), static_cast<int>(p.count), p.colour, p.style);
        // Add gave out a fresh handle, but callers hold the old one. Removing 2 from plots 1, 2
        // and 3 adds the others as 4 and 5, renames them 1 and 3, and sets nextHandle back to 4.
        plots.back().handle = p.handle;
    }
    nextHandle = next;
    return true;
}

// Leaves nextHandle alone, so a handle from before the clearing never comes to mean a newer plot.
void GraphData::Clear() {
    plots.clear();
    runs.clear();
    points.clear();
}

bool GraphData::Bounds(double* xMin, double* xMax, double* yMin, double* yMax) const {
    if (points.empty()) {
        return false;
    }
    *xMin = bx0;
    *xMax = bx1;
    *yMin = by0;
    *yMax = by1;
    return true;
}

} // namespace ui
