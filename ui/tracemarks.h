#pragma once

// Marks on a chart: a ring around each point of a trace that is drawn as marks (the parts
// that broke a rule of the control chart), where a line would join them into a signal of
// its own. A point that is not a number is no mark.

#include <QColor>
#include <QPainter>
#include <QPointF>

namespace ui {

// The ring's radius in pixels: wide enough to be seen around a two-pixel trace.
constexpr double markRadius = 4.5;

// A ring around each point, in the colour, two pixels wide.
void DrawTraceMarks(QPainter& painter, const QColor& colour, const QPointF* points, int count);

// The legend's sample of a trace drawn as marks: one ring centred on the point.
void DrawMarkSample(QPainter& painter, const QColor& colour, QPointF centre);

} // namespace ui
