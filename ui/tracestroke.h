#pragma once

// How the charts stroke a trace: its pen, and a polyline drawn with it as cheaply as the
// charts' sixty paints a second need.

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPointF>

namespace ui {

// A trace as light as lime or yellow fades into the white plot area at one pixel: it is
// drawn two pixels wide.
QPen TracePen(const QColor& colour, Qt::PenStyle style = Qt::SolidLine);

// Strokes a trace's polyline with its pen. The raster engine strokes a line wider than a
// pixel as an outline that it fills, five times the cost of a one-pixel line, and live
// charts are painted sixty times a second: a two-pixel solid trace is therefore drawn as
// a one-pixel line with copies moved a pixel across each segment, covering what the wide
// stroke covers: one copy below a flat segment, one beside a steep one, one on each side
// of a diagonal one (whose pixels the wide stroke spreads over three rows or columns).
// `across` is the caller's scratch list, kept from paint to paint.
void StrokeTrace(QPainter& painter, const QPen& pen, const QPointF* points, int count,
                 QList<QLineF>& across);

} // namespace ui
