#pragma once

// The static part of a chart: background, plot area, grid, ticks with their numbers, axis
// labels, title and legend. It is drawn once into a pixmap and reused until the size, a
// range or a text changes, so that a redraw only strokes the data.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

namespace ui {

struct LegendEntry {
    QColor colour;
    QString label;
    bool dashed = false;
    bool marks = false; // a ring instead of a line
    bool operator==(const LegendEntry&) const = default;
};

struct ChartTexts {
    QString title, xLabel, yLabel;
    QList<LegendEntry> legend;
    bool operator==(const ChartTexts&) const = default;
};

class ChartFrame {
public:
    // Lays the frame out for a widget of this size and font; true when anything changed
    // (the pixmap is then drawn anew by Pixmap).
    bool Update(QSize size, const QFont& font, const ChartTexts& texts, double xLo, double xHi,
                double yLo, double yHi, bool enabled, qreal pixelRatio);
    // The X axis counts whole things (frames, parts): no tick between two.
    void SetWholeXTicks(bool whole);
    // Where the data go, in widget coordinates.
    QRect PlotArea() const { return plot; }
    // The numbers along the X axis as laid out by the last Update, lowest first.
    QList<double> XTicks() const;
    const QPixmap& Pixmap();

private:
    void Draw();
    int XTickCount() const;

    QSize size;
    QFont font;
    ChartTexts texts;
    double xLo = 0, xHi = 1, yLo = 0, yHi = 1;
    bool enabled = true;
    bool wholeX = false;
    qreal ratio = 1.0;
    QRect plot;
    QPixmap pixmap;
    bool dirty = true;
};

} // namespace ui
