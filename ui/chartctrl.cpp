/*
 * Draws two kinds of chart: a strip chart whose traces share one number of points per screen, and
 * a graph of plots that are added and deleted one by one. For both, a control checks the
 * arguments, changes the data in its view and asks the view to repaint. The views copy axes and
 * texts from a cached frame pixmap and put the curves on top. The strip chart strokes its traces
 * at each paint, while the graph keeps its strokes in an image layer that stays valid until the
 * ranges, frame, size or plots change, so that adding a plot usually costs one stroke.
 */
#include "chartctrl.h"

#include "chartmath.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Used in turn for traces described without a colour, so the fifth trace gets the first colour
// again. The modulus 4 in the StripChartView constructor is the length of this list.
constexpr QColor kTraceColours[] = {QColor(0xD0, 0x20, 0x20), QColor(0x20, 0x80, 0x20),
                                    QColor(0x20, 0x40, 0xD0), QColor(0xE0, 0x80, 0x00)};

// A trace as light as lime or yellow fades into the white plot area at one pixel: it is
// drawn two pixels wide.
QPen TracePen(const QColor& colour, Qt::PenStyle style = Qt::SolidLine) {
    // Pure green gives 0.7152 * 255, about 182, and gets the wide pen; pure red gives about 54 and
    // gets width 0, which Qt draws one pixel wide under any scaling.
    const double luminance =
        0.2126 * colour.red() + 0.7152 * colour.green() + 0.0722 * colour.blue();
    return QPen(colour, luminance > 160 ? 2 : 0, style);
}

// Strokes a trace's polyline with its pen. The raster engine strokes a line wider than a
// pixel as an outline that it fills, five times the cost of a one-pixel line, and live
// charts are painted sixty times a second: a two-pixel solid trace is therefore drawn as
// a one-pixel line with copies moved a pixel across each segment, covering what the wide
// stroke covers: one copy below a flat segment, one beside a steep one, one on each side
// of a diagonal one (whose pixels the wide stroke spreads over three rows or columns).
// `across` is the caller's scratch list, kept from paint to paint.
void StrokeTrace(QPainter& painter, const QPen& pen, const QPointF* points, int count,
                 QList<QLineF>& across) {
    // The copies are moved by one logical unit, which is one device pixel only at ratio 1. Dashed
    // pens, other widths and antialiased painters take the plain polyline.
    const bool twoPixels = pen.widthF() == 2.0 && pen.style() == Qt::SolidLine &&
                           painter.device()->devicePixelRatio() == 1 &&
                           !painter.testRenderHint(QPainter::Antialiasing);
    if (!twoPixels) {
        painter.setPen(pen);
        painter.drawPolyline(points, count);
        return;
    }
    constexpr double tan22 = 0.41421356; // tan(22.5 degrees)
    painter.setPen(QPen(pen.color(), 0));
    painter.drawPolyline(points, count);
    // Empties the list but keeps its memory for the next trace.
    across.resize(0);
    for (int i = 1; i < count; ++i) {
        const QLineF segment(points[i - 1], points[i]);
        const double dx = std::abs(segment.dx());
        const double dy = std::abs(segment.dy());
        const QPointF step = dx >= dy ? QPointF(0, 1) : QPointF(1, 0);
        across.append(segment.translated(step));
        // With dx 10 and dy 3 the limit is 4.14, so the one copy below is enough; with dy 5 a
        // second copy goes above. A steep segment gets its copies right and left instead.
        if (std::min(dx, dy) > tan22 * std::max(dx, dy)) {
            across.append(segment.translated(-step));
        }
    }
    painter.drawLines(across);
}

bool AllFinite(const double* v, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(v[i])) {
            return false;
        }
    }
    return true;
}

// Checks before it writes, so a refused call leaves the axis as it was. In the other modes min and
// max are ignored and the old limits stay, to be used while there is no data to scale by.
int SetAxis(AxisScale* axis, ScaleMode scaleMode, double min, double max) {
    if (scaleMode == ScaleMode::Manual) {
        // The negated comparison also refuses NaN, and equal limits, which would give an axis of
        // no length. Infinite limits can pass the comparison, hence the two further tests.
        if (!(min < max) || !std::isfinite(min) || !std::isfinite(max)) {
            return UIE_BAD_VALUE;
        }
        axis->min = min;
        axis->max = max;
    }
    axis->mode = scaleMode;
    return 0;
}

} // namespace

// A description without traces still gets one data trace and, below, one colour, so that painting
// has a colour to pick.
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
        const QColor c = t.color != NO_COLOUR ? ToQColor(t.color) : kTraceColours[i % 4];
        colours.append(c);
        texts.legend.append({c, t.label, t.dashed});
    }
    if (colours.isEmpty()) {
        colours.append(kTraceColours[0]);
    }
    // Qt no longer erases the background, so paintEvent must cover the dirty area itself; it does
    // so with the frame pixmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Autoscaling needs data: as long as data.Range reports none, the stored limits are shown.
std::pair<double, double> StripChartView::YRange() const {
    double lo = 0, hi = 0;
    if (y.mode == ScaleMode::AutoScale && data.Range(&lo, &hi)) {
        return AutoRange(lo, hi);
    }
    return {y.min, y.max};
}

// Compares with what the last paint recorded, not with the last append, so several appends between
// two paints are still judged by what is on the screen. If range, point count and empty traces are
// the same, axes and legend stay and the plot area alone is repainted.
void StripChartView::PointsChanged() {
    const auto [lo, hi] = YRange();
    if (lo == paintedLo && hi == paintedHi && data.PointsPerScreen() == paintedPoints &&
        EmptyTraces() == paintedEmpty) {
        update(frame.PlotArea());
    } else {
        update();
    }
}

// Bit t is set when trace t is flagged emptyAtZero and all its points are exactly zero; a flagged
// trace without points counts as empty too. Traces 0 and 2 empty give 1 | 4 = 5.
quint32 StripChartView::EmptyTraces() const {
    quint32 empty = 0;
    // The mask has 32 bits, and shifting by 32 or more would be undefined, so later traces are
    // never reported as empty.
    const int traces = std::min<int>({int(traceLooks.size()), data.Traces(), 32});
    for (int t = 0; t < traces; ++t) {
        if (!traceLooks[t].emptyAtZero) {
            continue;
        }
        bool zero = true;
        for (int i = 0; i < data.Count() && zero; ++i) {
            zero = data.At(t, i) == 0.0;
        }
        empty |= zero ? quint32(1) << t : 0;
    }
    return empty;
}

// Works on a copy, so a label comes back once its trace has a value other than zero. Entries are
// blanked, not removed, which keeps index t the same for legend and trace.
QList<LegendEntry> StripChartView::ShownLegend() const {
    QList<LegendEntry> shown = texts.legend;
    const quint32 empty = EmptyTraces();
    for (qsizetype t = 0; t < shown.size() && t < 32; ++t) {
        if (empty & (quint32(1) << t)) {
            shown[t].label.clear(); // an entry without a label is not drawn
        }
    }
    return shown;
}

void StripChartView::paintEvent(QPaintEvent* event) {
    const auto [lo, hi] = YRange();
    // Points sit at 0, 1, 2 and so on, so 101 points per screen span 0 to 100. The minimum of 1
    // keeps the span from being zero when a screen holds a single point.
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
    // Only the axis numbers are shifted by xFirst; the traces below are mapped over 0 to xHi.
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
    // The source rectangle is in pixmap pixels, the target in widget units: at ratio 2, a dirty
    // strip at x 10 of width 50 is read from x 20 with width 100.
    painter.drawPixmap(dirty, pixmap,
                       QRectF(dirty.x() * ratio, dirty.y() * ratio, dirty.width() * ratio,
                              dirty.height() * ratio));
    const QRect area = frame.PlotArea();
    // With manual limits a value can lie outside the range; the clip keeps its trace off the axes
    // and off the outermost pixel of the plot area.
    painter.setClipRect(area.adjusted(1, 1, -1, -1));
    const int count = data.Count();
    for (int t = 0; t < data.Traces(); ++t) {
        // A level run (a band line, a steady signal) becomes one segment: the raster
        // engine's cost is per segment, and a scope chart is redrawn with every frame.
        line.resize(0);
        for (int i = 0; i < count; ++i) {
            const QPointF p(MapToPixel(i, 0, xHi, area.left(), area.right()),
                            MapToPixel(data.At(t, i), lo, hi, area.bottom(), area.top()));
            const qsizetype n = line.size();
            // The end of a level run is moved along instead of adding a third point: the values 5,
            // 5, 5, 5, 7 leave only points 0, 3 and 4 in the line. Both earlier points must be
            // level, or the corner where the run starts would be lost.
            if (n >= 2 && line[n - 1].y() == p.y() && line[n - 2].y() == p.y()) {
                line[n - 1] = p;
            } else {
                line.append(p);
            }
        }
        const QColor c = colours[std::min<qsizetype>(t, colours.size() - 1)];
        const bool dashed = t < traceLooks.size() && traceLooks[t].dashed;
        // Faded wins over disabled and replaces the trace's own colour.
        const QPen pen = TracePen(faded         ? FadedInk()
                                  : isEnabled() ? c
                                                : c.lighter(150),
                                  dashed ? Qt::DashLine : Qt::SolidLine);
        // A single point has no segment to stroke and would not show as a polyline.
        if (line.size() == 1) {
            painter.setPen(pen);
            painter.drawPoint(line[0]);
        } else {
            StrokeTrace(painter, pen, line.constData(), int(line.size()), across);
        }
    }
}

GraphView::GraphView(const ControlDesc& desc, QWidget* parent) : QWidget(parent) {
    x = {desc.chart.xAutoscale ? ScaleMode::AutoScale : ScaleMode::Manual, desc.chart.xMin,
         desc.chart.xMax};
    y = {desc.chart.yAutoscale ? ScaleMode::AutoScale : ScaleMode::Manual, desc.chart.yMin,
         desc.chart.yMax};
    texts.title = desc.label;
    texts.xLabel = desc.chart.xLabel;
    texts.yLabel = desc.chart.yLabel;
    for (const TraceDesc& t : desc.chart.traces) {
        texts.legend.append({ToQColor(t.color), t.label, t.dashed});
    }
    yMinSpan = desc.chart.yMinSpan;
    setAttribute(Qt::WA_OpaquePaintEvent);
}

std::pair<double, double> GraphView::XRange() const {
    double x0, x1, y0, y1;
    if (x.mode == ScaleMode::AutoScale && data.Bounds(&x0, &x1, &y0, &y1)) {
        return AutoRange(x0, x1);
    }
    return {x.min, x.max};
}

std::pair<double, double> GraphView::YRange() const {
    double x0, x1, y0, y1;
    if (y.mode == ScaleMode::AutoScale && data.Bounds(&x0, &x1, &y0, &y1)) {
        // A steady signal is not blown up until its noise fills the chart.
        return AutoRange(y0, y1, yMinSpan);
    }
    return {y.min, y.max};
}

// Brings the frame up to date and tells whether the layer still fits it. It also stores the ranges
// that DrawRuns maps with, so it has to run before any stroking. It only ever clears layerValid;
// paintEvent sets it once the layer is filled.
bool GraphView::FrameCurrent() {
    const auto [xLo, xHi] = XRange();
    const auto [yLo, yHi] = YRange();
    const bool changed =
        frame.Update(size(), font(), texts, xLo, xHi, yLo, yHi, isEnabled(), devicePixelRatioF());
    if (changed || xLo != lx0 || xHi != lx1 || yLo != ly0 || yHi != ly1) {
        layerValid = false;
        lx0 = xLo;
        lx1 = xHi;
        ly0 = yLo;
        ly1 = yHi;
    }
    return layerValid;
}

// Strokes points()[first .. first + count) of one plot or run onto the layer.
void GraphView::DrawRuns(QPainter& painter, size_t firstRun, qsizetype firstPoint) {
    const std::vector<QPointF>& points = data.Points();
    // The last column and row in logical units: a layer 800 pixels wide at ratio 2 gives 400 - 1 =
    // 399.
    const double w = layer.width() / layer.devicePixelRatio() - 1;
    const double h = layer.height() / layer.devicePixelRatio() - 1;
    const auto& runs = data.Runs();
    for (size_t r = firstRun; r < runs.size(); ++r) {
        const GraphRun& run = runs[r];
        // Skips the points before firstPoint: a run of 50 points from 100 with firstPoint 120
        // leaves 30 points from 120 on. A run that ends earlier gives a count of zero or less and
        // is passed over.
        const qsizetype from = std::max(run.first, firstPoint);
        const qsizetype count = run.first + run.count - from;
        if (count <= 0) {
            continue;
        }
        mapped.resize(count);
        for (qsizetype i = 0; i < count; ++i) {
            const QPointF& p = points[size_t(from + i)];
            // The y limits map to h and 0 in that order because pixel rows count downwards.
            mapped[i] =
                QPointF(MapToPixel(p.x(), lx0, lx1, 0, w), MapToPixel(p.y(), ly0, ly1, h, 0));
        }
        const QColor colour = ToQColor(run.colour);
        if (run.style == PLOT_POINTS) {
            // The square cap turns each point into a block three units wide.
            painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::SquareCap));
            painter.drawPoints(mapped.constData(), int(count));
        } else if (count == 1) {
            painter.setPen(TracePen(colour));
            painter.drawPoint(mapped[0]);
        } else {
            // A long curve (the 20001-point calibration table) is thinned to what the pixel
            // columns can show before it is stroked.
            if (count > 2 * w) {
                // With w at 399 this begins at 799 points; shorter curves are stroked as they are.
                DecimateColumns(mapped, &thinned);
                StrokeTrace(painter, TracePen(colour), thinned.constData(), int(thinned.size()),
                            across);
            } else {
                StrokeTrace(painter, TracePen(colour), mapped.constData(), int(count), across);
            }
        }
    }
}

void GraphView::PlotAdded() {
    // The new plot may widen an autoscaled range. FrameCurrent then clears layerValid, and the
    // next paint strokes all runs again with the new mapping.
    if (!layerValid || !FrameCurrent()) {
        update();
        return;
    }
    // The axes stay: only the new plot is stroked, from its first point on (which for a
    // joined segment is the end of the one before).
    const GraphPlot& plot = data.Plots().back();
    // Painting outside paintEvent is allowed here because the target is an image, not the widget.
    QPainter painter(&layer);
    // Relies on the newest plot lying in the last run.
    DrawRuns(painter, data.Runs().size() - 1, plot.first);
    update(frame.PlotArea());
}

// Without redraw the screen keeps the old picture until something else causes a paint, which then
// rebuilds the layer. Several deletions can so share one repaint.
void GraphView::Invalidate(bool redraw) {
    layerValid = false;
    if (redraw) {
        update();
    }
}

// The layer takes its size from the plot area when it is rebuilt, so one made for the old size
// cannot be kept.
void GraphView::resizeEvent(QResizeEvent*) {
    layerValid = false;
}

void GraphView::paintEvent(QPaintEvent*) {
    // The result can be ignored, since layerValid is read below; the call is needed for the frame
    // and for the ranges used by DrawRuns.
    FrameCurrent();
    QPainter painter(this);
    painter.drawPixmap(0, 0, frame.Pixmap());
    const QRect area = frame.PlotArea().adjusted(1, 1, -1, -1);
    if (!layerValid) {
        const qreal ratio = devicePixelRatioF();
        // Allocated in device pixels; the ratio set next lets the painter go on working in logical
        // units.
        layer = QImage(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        // A new QImage has undefined contents, and the frame must show through between the curves.
        layer.fill(Qt::transparent);
        QPainter layerPainter(&layer);
        DrawRuns(layerPainter, 0, 0);
        layerValid = true;
    }
    painter.drawImage(area.topLeft(), layer);
}

StripChartControl::StripChartControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : Control(desc_, panelHandle_, parent), view(new StripChartView(desc_, this)) {
    SetField(view, LabelPlace::Own);
}

void StripChartControl::ApplyFaded() {
    view->faded = faded;
    view->update();
}

void StripChartControl::ApplyOwnLabel(const QString& text) {
    view->texts.title = text;
    view->update();
}

// All values are checked before the first is appended, so a single NaN refuses the whole call and
// nothing is repainted. A count of zero may come with a null pointer.
int StripChartControl::Plot(const double* values, int count) {
    if (count < 0 || (count > 0 && (values == nullptr || !AllFinite(values, count))) ||
        !view->data.Append(values, count)) {
        return UIE_BAD_VALUE;
    }
    view->PointsChanged();
    return 0;
}

void StripChartControl::Clear() {
    view->data.Clear();
    view->update();
}

int StripChartControl::Trace(int trace, QList<double>* points) const {
    if (trace < 0 || trace >= view->data.Traces()) {
        return UIE_INDEX;
    }
    *points = view->data.Trace(trace);
    return 0;
}

int StripChartControl::SetScaling(Axis axis, ScaleMode scaleMode, double min, double max) {
    if (axis != Axis::LeftY) {
        return UIE_BAD_ATTRIBUTE; // the X axis of a strip chart counts points
    }
    // Kept to compare with afterwards, so that a refused call or one that repeats the current
    // settings causes no repaint.
    const AxisScale before = view->y;
    const int result = SetAxis(&view->y, scaleMode, min, max);
    if (view->y.mode != before.mode || view->y.min != before.min || view->y.max != before.max) {
        view->update();
    }
    return result;
}

int StripChartControl::GetScaling(Axis axis, ScaleMode* scaleMode, double* min, double* max) const {
    if (axis != Axis::LeftY) {
        return UIE_BAD_ATTRIBUTE;
    }
    *scaleMode = view->y.mode;
    // Gives the range in use, which under autoscaling comes from the data and not from the stored
    // limits.
    std::tie(*min, *max) = view->YRange();
    return 0;
}

int StripChartControl::SetIntAttribute(int attribute, int value) {
    if (attribute == attr::PointsPerScreen) {
        if (value < 1 || value > 1000000) {
            return UIE_BAD_VALUE;
        }
        if (value != view->data.PointsPerScreen()) {
            view->data.SetPointsPerScreen(value);
            view->update();
        }
        return 0;
    }
    return Control::SetIntAttribute(attribute, value);
}

int StripChartControl::GetIntAttribute(int attribute, int* value) const {
    if (attribute == attr::PointsPerScreen) {
        *value = view->data.PointsPerScreen();
        return 0;
    }
    return Control::GetIntAttribute(attribute, value);
}

GraphControl::GraphControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : Control(desc_, panelHandle_, parent), view(new GraphView(desc_, this)) {
    SetField(view, LabelPlace::Own);
}

// The title is part of the frame, and the layer is rebuilt with it.
void GraphControl::ApplyOwnLabel(const QString& text) {
    view->texts.title = text;
    view->Invalidate(true);
}

// Returns the handle that Delete takes, or an error code through the same int. Unlike the strip
// chart it refuses an empty plot.
int GraphControl::Plot(const double* x, const double* y, int count, int colour, int style) {
    if (count < 1 || x == nullptr || y == nullptr || !AllFinite(x, count) || !AllFinite(y, count) ||
        !IsColour(colour) || (style != PLOT_LINE && style != PLOT_POINTS)) {
        return UIE_BAD_VALUE;
    }
    const int handle = view->data.Add(x, y, count, colour, style);
    // Must follow each Add directly: PlotAdded strokes only the last plot, so an earlier one still
    // waiting would be left out of a valid layer.
    view->PlotAdded();
    return handle;
}

// Plot -1 deletes all plots and succeeds even when there are none. Strokes cannot be taken out of
// the layer one by one, so any deletion has it rebuilt.
int GraphControl::Delete(int plot, bool redrawNow) {
    if (plot == -1) {
        view->data.Clear();
    } else if (!view->data.Remove(plot)) {
        return UIE_INDEX;
    }
    view->Invalidate(redrawNow);
    return 0;
}

int GraphControl::SetScaling(Axis axis, ScaleMode scaleMode, double min, double max) {
    const int result = SetAxis(axis == Axis::X ? &view->x : &view->y, scaleMode, min, max);
    view->Invalidate(true);
    return result;
}

int GraphControl::GetScaling(Axis axis, ScaleMode* scaleMode, double* min, double* max) const {
    *scaleMode = axis == Axis::X ? view->x.mode : view->y.mode;
    // As in the strip chart, these are the limits in use; under autoscaling they can change with
    // each plot added or deleted.
    std::tie(*min, *max) = axis == Axis::X ? view->XRange() : view->YRange();
    return 0;
}

} // namespace ui
