#pragma once

// The two chart kinds, drawn by widgets of our own: each draw strokes thin polylines over
// a cached frame, and repaints are coalesced by the event loop (update, never repaint).
//
// A strip chart shows the newest PointsPerScreen points of its traces and scrolls by one
// point per sample. An XY graph keeps every plot until it is deleted; new plots are drawn
// onto a cached image of the plots so far, and all plots are drawn anew only when the
// axes or the size change.
//
// The views paint (stripchartview.cpp, graphview.cpp, both stroking their traces through
// tracestroke.h); the controls take the calls of the user-interface layer and check their
// arguments (chartctrl.cpp).

#include "chartdata.h"
#include "chartframe.h"
#include "control.h"
#include "userint.h"

#include <QImage>
#include <QLineF>
#include <QPolygonF>

namespace ui {

// How one axis is scaled.
struct AxisScale {
    ScaleMode mode = ScaleMode::Manual;
    double min = 0.0, max = 1.0; // the fixed range (Manual)
};

class StripChartView final : public QWidget {
public:
    StripChartView(const ControlDesc& desc, QWidget* parent);

    StripData data;
    AxisScale y;
    ChartTexts texts;
    QList<QColor> colours;
    QList<TraceDesc> traceLooks; // dashed, left out of the legend while all zero
    double xFirst = 0.0;         // the number of the oldest point on screen
    bool faded = false;          // the traces in grey: no longer current
    // The Y range now shown: the fixed one, or the one fitted to the points on screen.
    std::pair<double, double> YRange() const;
    // After the points changed: repaints only the plot area while the axes stay as last
    // drawn (a live chart gets new points many times a second), else the whole chart.
    void PointsChanged();
    QSize sizeHint() const override { return {300, 150}; }
    // The legend of what is on screen: a trace that counts as empty at zero is left out
    // while all its points are zero.
    QList<LegendEntry> ShownLegend() const;
    // Bit t set: trace t counts as empty now (it may, and all its points are zero).
    quint32 EmptyTraces() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartFrame frame;
    QPolygonF line;       // reused from draw to draw
    QList<QLineF> across; // the same
    // The Y range and points per screen of the last paint; the frame shows them.
    double paintedLo = 0, paintedHi = 0;
    int paintedPoints = -1;
    quint32 paintedEmpty = 0;
    // The texts with the legend as shown, and what they were made from.
    ChartTexts shownTexts;
    QList<LegendEntry> shownLegendOf;
    quint32 shownEmpty = 0;
};

class GraphView final : public QWidget {
public:
    GraphView(const ControlDesc& desc, QWidget* parent);

    GraphData data;
    AxisScale x, y;
    ChartTexts texts;
    double yMinSpan = 0.0; // an automatic Y range spans at least this much
    std::pair<double, double> XRange() const;
    std::pair<double, double> YRange() const;
    // After a plot was added: draws it onto the cached plots if the axes stay as they are,
    // otherwise schedules a full redraw.
    void PlotAdded();
    // After plots were deleted or the axes changed.
    void Invalidate(bool redraw);
    // The numbers along the X axis for the plots and size now.
    QList<double> XTicks();
    QSize sizeHint() const override { return {300, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawRuns(QPainter& painter, size_t firstRun, qsizetype firstPoint);
    bool FrameCurrent();

    ChartFrame frame;
    QImage layer; // the plots drawn so far, plot-area sized
    bool layerValid = false;
    double lx0 = 0, lx1 = 0, ly0 = 0, ly1 = 0; // the ranges the layer was drawn for
    QList<QPointF> mapped, thinned;            // reused from draw to draw
    QList<QLineF> across;                      // the same
};

class StripChartControl final : public Control {
    Q_OBJECT
public:
    StripChartControl(const ControlDesc& desc, int panelHandle, QWidget* parent);
    int SetIntAttribute(int attribute, int value) override;
    int GetIntAttribute(int attribute, int* value) const override;

    int Plot(const double* values, int count);
    void Clear();
    int Trace(int trace, QList<double>* points) const;
    int SetScaling(Axis axis, ScaleMode scaleMode, double min, double max);
    int GetScaling(Axis axis, ScaleMode* scaleMode, double* min, double* max) const;
    StripChartView* View() const { return view; }

protected:
    void ApplyOwnLabel(const QString& text) override;
    void ApplyFaded() override;

private:
    StripChartView* view;
};

class GraphControl final : public Control {
    Q_OBJECT
public:
    GraphControl(const ControlDesc& desc, int panelHandle, QWidget* parent);

    int Plot(const double* x, const double* y, int count, int colour, int style);
    int Delete(int plot, bool redrawNow);
    int Count() const { return view->data.PlotCount(); }
    int SetScaling(Axis axis, ScaleMode scaleMode, double min, double max);
    int GetScaling(Axis axis, ScaleMode* scaleMode, double* min, double* max) const;
    GraphView* View() const { return view; }

protected:
    void ApplyOwnLabel(const QString& text) override;

private:
    GraphView* view;
};

} // namespace ui
