/*
 * Chooses the pen of a trace and strokes its polyline, replacing the costly wide stroke with
 * shifted one-pixel lines where the pen and the device allow it. Other pens, high-resolution
 * devices and antialiased painters take the ordinary polyline path.
 */
#include "tracestroke.h"

#include <algorithm>
#include <cmath>

namespace ui {

QPen TracePen(const QColor& colour, Qt::PenStyle style) {
    const double luminance =
        0.2126 * colour.red() + 0.7152 * colour.green() + 0.0722 * colour.blue();
    // Pure green weighs 0.7152 * 255 = 182 and gets two pixels; pure red weighs 54 and gets width
    // 0, Qt's cosmetic pen, one pixel under any scaling.
    return QPen(colour, luminance > 160 ? 2 : 0, style);
}

void StrokeTrace(QPainter& painter, const QPen& pen, const QPointF* points, int count,
                 QList<QLineF>& across) {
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
    across.resize(0);
    for (int i = 1; i < count; ++i) {
        const QLineF segment(points[i - 1], points[i]);
        const double dx = std::abs(segment.dx());
        const double dy = std::abs(segment.dy());
        const QPointF step = dx >= dy ? QPointF(0, 1) : QPointF(1, 0);
        across.append(segment.translated(step));
        // For dx 10 the limit is 4.14: dy 5 gets a copy on both sides, dy 4 only the one below.
        if (std::min(dx, dy) > tan22 * std::max(dx, dy)) {
            across.append(segment.translated(-step));
        }
    }
    painter.drawLines(across);
}

} // namespace ui
