#include "tracemarks.h"

#include <QPaintDevice>
#include <QPen>
#include <QPixmap>

#include <cmath>
#include <cstdlib>

namespace ui {

namespace {

// One ring, drawn smoothly once; each mark is then a copy of it. A chart of 1000 parts
// may ring every one of them (a line that has shifted), 60 times a second: stroking each
// ring anew would cost several milliseconds a paint.
QPixmap RingStamp(const QColor& colour, qreal ratio, int side) {
    QPixmap stamp(QSize(side, side) * ratio);
    stamp.setDevicePixelRatio(ratio);
    stamp.fill(Qt::transparent);
    QPainter p(&stamp);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(side / 2.0, side / 2.0), markRadius, markRadius);
    return stamp;
}

} // namespace

void DrawTraceMarks(QPainter& painter, const QColor& colour, const QPointF* points, int count) {
    if (count <= 0) {
        return;
    }
    const int side = static_cast<int>(std::ceil(2 * markRadius + 3));
    const QPixmap stamp = RingStamp(colour, painter.device()->devicePixelRatioF(), side);
    bool drawn = false;
    QPoint last;
    for (int i = 0; i < count; ++i) {
        const QPoint at = (points[i] - QPointF(side / 2.0, side / 2.0)).toPoint();
        // Rings closer than a pixel to the last one cover the same place.
        if (drawn && std::abs(at.x() - last.x()) <= 1 && std::abs(at.y() - last.y()) <= 1) {
            continue;
        }
        painter.drawPixmap(at, stamp);
        last = at;
        drawn = true;
    }
}

void DrawMarkSample(QPainter& painter, const QColor& colour, QPointF centre) {
    DrawTraceMarks(painter, colour, &centre, 1);
}

} // namespace ui
