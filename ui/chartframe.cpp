/*
 * Lays out and paints the part of a chart that stays the same between data updates, and keeps it
 * as a pixmap. Update stores its inputs and works out the plot rectangle from the font's
 * measurements; it paints nothing and only raises the dirty flag. Pixmap does the painting through
 * Draw when that flag is up, so several changes in a row cost one redraw. XTicks and Draw take
 * their tick count from the same place, so a caller's X numbers match the grid lines.
 */
#include "chartframe.h"

#include "tracemarks.h"

#include "chartmath.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace ui {

namespace {

// The 1e-9 absorbs rounding in the logarithm, so a step of 0.01 gives 2 decimals and not 3. The
// step must be above 0: NiceStep returns 0 only for spans where NiceTicks has no tick to label.
QString TickText(double v, double step) {
    // As many decimals as the step needs, and no more: 0.2 steps show "0.4", not "0.400".
    const int decimals =
        step >= 1 ? 0 : std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    return QString::number(v, 'f', decimals);
}

} // namespace

// An unchanged call costs only the comparison. The null test on plot forces a layout the first
// time, even if the arguments equal the members' defaults.
bool ChartFrame::Update(QSize size_, const QFont& font_, const ChartTexts& texts_, double xLo_,
                        double xHi_, double yLo_, double yHi_, bool enabled_, qreal pixelRatio) {
    if (size_ == size && font_ == font && texts_ == texts && xLo_ == xLo && xHi_ == xHi &&
        yLo_ == yLo && yHi_ == yHi && enabled_ == enabled && pixelRatio == ratio &&
        !plot.isNull()) {
        return false;
    }
    size = size_;
    font = font_;
    texts = texts_;
    xLo = xLo_;
    xHi = xHi_;
    yLo = yLo_;
    yHi = yHi_;
    enabled = enabled_;
    ratio = pixelRatio;
    const QFontMetrics fm(font);
    // Room on the left for the widest Y number and the turned Y label.
    const int yTicks = std::max(2, size.height() / (fm.height() * 3));
    int numberWidth = 0;
    const double yStep = NiceStep(yHi - yLo, yTicks);
    for (double v : NiceTicks(yLo, yHi, yTicks)) {
        numberWidth = std::max(numberWidth, fm.horizontalAdvance(TickText(v, yStep)));
    }
    const int left = 6 + (texts.yLabel.isEmpty() ? 0 : fm.height() + 2) + numberWidth + 6;
    const bool header = !texts.title.isEmpty() || !texts.legend.isEmpty();
    // Without a header, half a line stays free because the topmost Y number is centred on its tick
    // and may reach above the plot.
    const int top = header ? fm.height() + 6 : fm.height() / 2 + 2;
    const int bottom = fm.height() + 6 + (texts.xLabel.isEmpty() ? 0 : fm.height() + 2);
    const int right = 4 + fm.horizontalAdvance(QStringLiteral("0000")) / 2;
    plot = QRect(left, top, std::max(10, size.width() - left - right),
                 std::max(10, size.height() - top - bottom));
    dirty = true;
    return true;
}

// The plot rectangle does not depend on this setting, so a redraw is enough.
void ChartFrame::SetWholeXTicks(bool whole) {
    if (whole != wholeX) {
        wholeX = whole;
        dirty = true;
    }
}

int ChartFrame::XTickCount() const {
    const QFontMetrics fm(font);
    // Allows five digits plus a 12 pixel gap per tick: with 35 pixels of digits, a plot 600 wide
    // gets 600 / 47 = 12.
    return std::max(2, plot.width() / (fm.horizontalAdvance(QStringLiteral("00000")) + 12));
}

QList<double> ChartFrame::XTicks() const {
    return plot.isNull() ? QList<double>() : NiceTicks(xLo, xHi, XTickCount(), wholeX);
}

const QPixmap& ChartFrame::Pixmap() {
    if (dirty) {
        Draw();
        dirty = false;
    }
    return pixmap;
}

void ChartFrame::Draw() {
    // Allocated in device pixels, 600 x 450 for a 400 x 300 widget at ratio 1.5; with the ratio
    // set on it, the painter still works in widget coordinates.
    pixmap = QPixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(QColor(0xF7, 0xF7, 0xF7));
    QPainter p(&pixmap);
    p.setFont(font);
    const QFontMetrics fm(font);
    const QColor ink = enabled ? QColor(0x30, 0x30, 0x30) : QColor(0xA0, 0xA0, 0xA0);
    const QColor grid(0xE2, 0xE2, 0xE2);
    p.fillRect(plot, Qt::white);

    const int xTicks = XTickCount();
    const int yTicks = std::max(2, plot.height() / (fm.height() * 3));
    const double xStep = NiceStep(xHi - xLo, xTicks, wholeX);
    const double yStep = NiceStep(yHi - yLo, yTicks);
    for (double v : XTicks()) {
        const int x =
            static_cast<int>(std::lround(MapToPixel(v, xLo, xHi, plot.left(), plot.right())));
        p.setPen(grid);
        p.drawLine(x, plot.top(), x, plot.bottom());
        p.setPen(ink);
        p.drawLine(x, plot.bottom(), x, plot.bottom() + 3);
        const QString text = TickText(v, xStep);
        const int w = fm.horizontalAdvance(text);
        p.drawText(QRect(x - w / 2 - 1, plot.bottom() + 4, w + 2, fm.height()), Qt::AlignCenter,
                   text);
    }
    for (double v : NiceTicks(yLo, yHi, yTicks)) {
        // Bottom and top are swapped because pixel rows grow downward: on 0 to 10 with bottom 200
        // and top 20, the value 5 lands on 110.
        const int y =
            static_cast<int>(std::lround(MapToPixel(v, yLo, yHi, plot.bottom(), plot.top())));
        p.setPen(grid);
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(ink);
        p.drawLine(plot.left() - 3, y, plot.left(), y);
        p.drawText(QRect(0, y - fm.height() / 2, plot.left() - 5, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, TickText(v, yStep));
    }
    p.setPen(QColor(0x8C, 0x8C, 0x8C));
    // A one pixel pen draws a rectangle one pixel wider and higher than given, hence the
    // shrinking.
    p.drawRect(plot.adjusted(0, 0, -1, -1));
    p.setPen(ink);
    if (!texts.xLabel.isEmpty()) {
        p.drawText(QRect(plot.left(), size.height() - fm.height() - 2, plot.width(), fm.height()),
                   Qt::AlignCenter, texts.xLabel);
    }
    if (!texts.yLabel.isEmpty()) {
        p.save();
        p.translate(4, plot.center().y());
        p.rotate(-90);
        // After the turn, the rectangle's width runs along the plot's height and its height goes
        // into the left margin.
        p.drawText(QRect(-plot.height() / 2, 0, plot.height(), fm.height()), Qt::AlignCenter,
                   texts.yLabel);
        p.restore();
    }
    if (!texts.title.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRect(plot.left(), 2, plot.width(), fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, texts.title);
        // The legend is measured with the plain font, so it must be drawn with it too.
        p.setFont(font);
    }
    // Legend: a short line in each trace's colour and its name, at the top right.
    int x = plot.right();
    // Placed from the right edge leftward, hence last entry first, so that they read in list
    // order. With the edge at 500 and a label 30 wide, the text starts at 470, its sample spans
    // 450 to 466 and the next label ends at 440.
    for (qsizetype i = texts.legend.size() - 1; i >= 0; --i) {
        const LegendEntry& e = texts.legend[i];
        if (e.label.isEmpty()) {
            continue;
        }
        const int w = fm.horizontalAdvance(e.label);
        x -= w;
        p.setPen(ink);
        p.drawText(QRect(x, 2, w, fm.height()), Qt::AlignVCenter, e.label);
        x -= 20;
        if (e.marks) {
            DrawMarkSample(p, e.colour, QPointF(x + 8, 2 + fm.height() / 2.0));
        } else {
            p.setPen(QPen(e.colour, 2, e.dashed ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap));
            p.drawLine(x, 2 + fm.height() / 2, x + 16, 2 + fm.height() / 2);
        }
        x -= 10;
    }
}

} // namespace ui
