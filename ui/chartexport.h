#pragma once

// A chart as the operator takes it away: its picture as shown, or drawn anew at another
// size, and the values it shows as a table (one row per point along its X axis).

#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>

namespace ui {

struct ChartValues {
    QList<double> x;                  // the X axis' numbers of the points
    QList<QList<double>> columns;     // one per trace or plot; NaN where one has no point
    QStringList names;                // the legend's names of the columns ("" when none)
};

// Strip chart: the points on screen, oldest first, x as the axis numbers them (its first
// number, then one up per point). XY graph: each plot's points; plots on the same x go
// side by side, others below one another with the other columns empty.
int GetChartValues(int panel, int control, ChartValues* values);

// The chart's size on screen, in pixels.
QSize ChartSize(int panel, int control);

// The chart's picture: as shown (size empty or equal to the shown size), or drawn anew at
// size, laid out for it, its texts in proportion.
int RenderChartImage(int panel, int control, QSize size, QImage* image);

} // namespace ui
