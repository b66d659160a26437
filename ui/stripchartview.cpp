/*
 * Paints a chart's traces over a frame pixmap that holds the axes and texts. PointsChanged is the
 * cheap way in after new data: it compares the present range, point count and empty traces with
 * those paintEvent last recorded, and asks for the plot area alone when they agree. paintEvent
 * brings the frame up to date, copies the part to be repainted and strokes each trace in runs of
 * finite points. Both take the vertical range from YRange, so their comparison is exact.
 */
#include "chartctrl.h"

#include "chartmath.h"
#include "tracemarks.h"
#include "tracestroke.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr QColor kTraceColours[] = {QColor(0xD0, 0x20, 0x20), QColor(0x20, 0x80, 0x20),
                                    QColor(0x20, 0x40, 0xD0), QColor(0xE0, 0x80, 0x00)};

} // namespace

StripChartView::StripChartView(const ControlDesc& desc, QWidget* parent)
    : QWidget(parent),
      data(int(std::max<qsizetype>(1, desc.chart.traces.size())), desc.chart.pointsPerScreen) {
    y.mode = desc.chart.yAutoscale ? ScaleMode::AutoScale : ScaleMode::Manual;
    y.min = desc.chart.yMin;
    y.max = desc.chart.yMax;
    texts.title = desc.label;
    texts.xLabel = desc.chart.xLabel;
    texts.yLabel = desc.chart.yLabel;
    xFirst = desc.chart.xFirst;
    traceLooks = desc.chart.traces;
    for (qsizetype i = 0; i < desc.chart.traces.size(); ++i) {
        const TraceDesc& t = desc.chart.traces[i];
        // A trace without a colour of its own takes one by its index, and the fifth (index 4) gets
        // the first colour again.
        const QColor c = t.color != NO_COLOUR ? ToQColor(t.color) : kTraceColours[i % 4];
        colours.append(c);
        texts.legend.append({c, t.label, t.dashed, t.marks});
    }
    // The data holds at least one trace even when the description names none, so one colour must
    // exist for it.
    if (colours.isEmpty()) {
        colours.append(kTraceColours[0]);
    }
    setAttribute(Qt::WA_OpaquePaintEvent);
}

std::pair<double, double> StripChartView::YRange() const {
    double lo = 0, hi = 0;
    // Autoscaling without a usable data range falls back to the fixed limits.
    if (y.mode == ScaleMode::AutoScale && data.Range(&lo, &hi)) {
        return AutoRange(lo, hi);
    }
    return {y.min, y.max};
}

void StripChartView::PointsChanged() {
    const auto [lo, hi] = YRange();
    // Anything that alters the axes or the legend must be compared here, or a partial repaint
    // would leave them stale on the screen.
    if (lo == paintedLo && hi == paintedHi && data.PointsPerScreen() == paintedPoints &&
        EmptyTraces() == paintedEmpty) {
        update(frame.PlotArea());
    } else {
        update();
    }
}

// Bit t is set when trace t is marked emptyAtZero and holds nothing but zeros and non-finite
// values, or no points at all. Traces 0 and 2 empty give 5. The mask has room for 32 traces; later
// ones count as not empty.
quint32 StripChartView::EmptyTraces() const {
    quint32 empty = 0;
    const int traces = std::min<int>({int(traceLooks.size()), data.Traces(), 32});
    for (int t = 0; t < traces; ++t) {
        if (!traceLooks[t].emptyAtZero) {
            continue;
        }
        bool zero = true;
        for (int i = 0; i < data.Count() && zero; ++i) {
            const double v = data.At(t, i);
            zero = v == 0.0 || !std::isfinite(v);
        }
        empty |= zero ? quint32(1) << t : 0;
    }
    return empty;
}

QList<LegendEntry> StripChartView::ShownLegend() const {
    QList<LegendEntry> shown = texts.legend;
    const quint32 empty = EmptyTraces();
    // Entries are matched to traces by index, so an empty one is blanked rather than removed,
    // which would shift those after it.
    for (qsizetype t = 0; t < shown.size() && t < 32; ++t) {
        if (empty & (quint32(1) << t)) {
            shown[t].label.clear(); // an entry without a label is not drawn
        }
    }
    return shown;
}

void StripChartView::paintEvent(QPaintEvent* event) {
    const auto [lo, hi] = YRange();
    // At least 1, so that a single point per screen does not give an axis of no width. With 100
    // points, index 0 lies at the left edge and 99 at the right.
    const double xHi = std::max(1, data.PointsPerScreen() - 1);
    // The texts as shown are made again only when what counts as empty changed.
    const quint32 empty = EmptyTraces();
    if (empty != shownEmpty || shownLegendOf != texts.legend) {
        shownEmpty = empty;
        shownLegendOf = texts.legend;
        shownTexts.legend = ShownLegend();
    }
    shownTexts.title = texts.title;
    shownTexts.xLabel = texts.xLabel;
    shownTexts.yLabel = texts.yLabel;
    paintedEmpty = empty;
    frame.Update(size(), font(), shownTexts, xFirst, xFirst + xHi, lo, hi, isEnabled(),
                 devicePixelRatioF());
    paintedLo = lo;
    paintedHi = hi;
    paintedPoints = data.PointsPerScreen();
    QPainter painter(this);
    // Only what is to be repainted of the frame is copied: the plot area alone while the
    // axes stay.
    const QRect dirty = event->rect();
    const QPixmap& pixmap = frame.Pixmap();
    const qreal ratio = pixmap.devicePixelRatio();
    // The source rectangle is in the pixmap's own pixels: at a ratio of 1.5, a dirty x of 10 is
    // read from 15.
    painter.drawPixmap(dirty, pixmap,
                       QRectF(dirty.x() * ratio, dirty.y() * ratio, dirty.width() * ratio,
                              dirty.height() * ratio));
    const QRect area = frame.PlotArea();
    painter.setClipRect(area.adjusted(1, 1, -1, -1));
    const int count = data.Count();
    for (int t = 0; t < data.Traces(); ++t) {
        const QColor c = colours[std::min<qsizetype>(t, colours.size() - 1)];
        const QColor ink = faded ? FadedInk() : isEnabled() ? c : c.lighter(150);
        const bool marks = t < traceLooks.size() && traceLooks[t].marks;
        const bool dashed = t < traceLooks.size() && traceLooks[t].dashed;
        const QPen pen = TracePen(ink, dashed ? Qt::DashLine : Qt::SolidLine);
        // A point that is not a number is a gap: the line ends before it and starts anew
        // after it. A level run (a band line, a steady signal) becomes one segment: the
        // raster engine's cost is per segment, and a scope chart is redrawn with every frame.
        line.resize(0);
        // Draws the run gathered so far and empties it for the next. A lone point between gaps has
        // no segment to stroke, so it is drawn as a dot.
        const auto stroke = [&] {
            if (marks) {
                DrawTraceMarks(painter, ink, line.constData(), int(line.size()));
            } else if (line.size() == 1) {
                painter.setPen(pen);
                painter.drawPoint(line[0]);
            } else if (line.size() > 1) {
                StrokeTrace(painter, pen, line.constData(), int(line.size()), across);
            }
            line.resize(0);
        };
        for (int i = 0; i < count; ++i) {
            const double v = data.At(t, i);
            if (!std::isfinite(v)) {
                stroke();
                continue;
            }
            const QPointF p(MapToPixel(i, 0, xHi, area.left(), area.right()),
                            MapToPixel(v, lo, hi, area.bottom(), area.top()));
            const qsizetype n = line.size();
            // A third point at the same height replaces the second, so heights 5, 5, 5, 5 leave
            // only the first and last point. Traces with marks keep every point, as each needs its
            // own mark.
            if (!marks && n >= 2 && line[n - 1].y() == p.y() && line[n - 2].y() == p.y()) {
                line[n - 1] = p;
            } else {
                line.append(p);
            }
        }
        // The last run has no gap after it to end it, so it is drawn here.
        stroke();
    }
}

} // namespace ui
