#include "tracemarks.h"

#include <QPen>

namespace ui {

void DrawTraceMarks(QPainter& painter, const QColor& colour, const QPointF* points, int count) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        painter.drawEllipse(points[i], markRadius, markRadius);
    }
    painter.restore();
}

void DrawMarkSample(QPainter& painter, const QColor& colour, QPointF centre) {
    DrawTraceMarks(painter, colour, &centre, 1);
}

} // namespace ui
