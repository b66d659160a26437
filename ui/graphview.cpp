#include "chartctrl.h"

#include "chartmath.h"
#include "tracestroke.h"

#include <QPainter>

#include <algorithm>

namespace ui {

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
    frame.SetWholeXTicks(desc.chart.xWholeTicks);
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

QList<double> GraphView::XTicks() {
    FrameCurrent();
    return frame.XTicks();
}

// Strokes points()[first .. first + count) of one plot or run onto the layer.
void GraphView::DrawRuns(QPainter& painter, size_t firstRun, qsizetype firstPoint) {
    const std::vector<QPointF>& points = data.Points();
    const double w = layer.width() / layer.devicePixelRatio() - 1;
    const double h = layer.height() / layer.devicePixelRatio() - 1;
    const auto& runs = data.Runs();
    for (size_t r = firstRun; r < runs.size(); ++r) {
        const GraphRun& run = runs[r];
        const qsizetype from = std::max(run.first, firstPoint);
        const qsizetype count = run.first + run.count - from;
        if (count <= 0) {
            continue;
        }
        mapped.resize(count);
        for (qsizetype i = 0; i < count; ++i) {
            const QPointF& p = points[size_t(from + i)];
            mapped[i] =
                QPointF(MapToPixel(p.x(), lx0, lx1, 0, w), MapToPixel(p.y(), ly0, ly1, h, 0));
        }
        const QColor colour = ToQColor(run.colour);
        if (run.style == PLOT_POINTS) {
            painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::SquareCap));
            painter.drawPoints(mapped.constData(), int(count));
        } else if (count == 1) {
            painter.setPen(TracePen(colour));
            painter.drawPoint(mapped[0]);
        } else {
            // A long curve (the 20001-point calibration table) is thinned to what the pixel
            // columns can show before it is stroked.
            if (count > 2 * w) {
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
    if (!layerValid || !FrameCurrent()) {
        update();
        return;
    }
    // The axes stay: only the new plot is stroked, from its first point on (which for a
    // joined segment is the end of the one before).
    const GraphPlot& plot = data.Plots().back();
    QPainter painter(&layer);
    DrawRuns(painter, data.Runs().size() - 1, plot.first);
    update(frame.PlotArea());
}

void GraphView::Invalidate(bool redraw) {
    layerValid = false;
    if (redraw) {
        update();
    }
}

void GraphView::resizeEvent(QResizeEvent*) {
    layerValid = false;
}

void GraphView::paintEvent(QPaintEvent*) {
    FrameCurrent();
    QPainter painter(this);
    painter.drawPixmap(0, 0, frame.Pixmap());
    const QRect area = frame.PlotArea().adjusted(1, 1, -1, -1);
    if (!layerValid) {
        const qreal ratio = devicePixelRatioF();
        layer = QImage(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        QPainter layerPainter(&layer);
        DrawRuns(layerPainter, 0, 0);
        layerValid = true;
    }
    painter.drawImage(area.topLeft(), layer);
}

} // namespace ui
