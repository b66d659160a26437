/*
 * Draws a record's chart into a rectangle of a painter, and rebuilds from the record's grid the
 * table that chart shows. DrawFrame sizes the plot from the painter's font, draws the axes and
 * returns a Frame, whose At method places all the data drawn afterwards. Both charts clip the data
 * to the plot and lift the clip before drawing the legend. The caller must set the painter's font
 * first, as the spacing and the text sizes follow from it.
 */
#include "calibration/certificatechart.h"

#include "calibration/calibtable.h"
#include "calibration/powersearch.h"
#include "ui/chartmath.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace calibration {

namespace {

const QColor ink(0x30, 0x30, 0x30);
const QColor gridInk(0xD8, 0xD8, 0xD8);
const QColor tableBlue(0x00, 0x00, 0xFF);
const QColor identityGreen(0x00, 0xA0, 0x00);
const QColor pointRed(0xD0, 0x20, 0x20);
// Pale, so that the curve and the target line stay readable on it; the legend uses a darker shade
// for its thin sample line.
const QColor windowFill(0xE4, 0xF2, 0xE4);

// Gives just the decimals the step needs: a step of 0.05 has -log10 = 1.30, rounded up to 2. The
// 1e-9 keeps a step of 0.1 at 1 decimal when the logarithm comes out a hair above 1.
QString TickText(double v, double step) {
    const int decimals =
        step >= 1 ? 0 : std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    return QString::number(v, 'f', decimals);
}

// Axes, grid and labels on area for the ranges given; returns the plot's rectangle.
struct Frame {
    QRectF plot;
    double x0, x1, y0, y1;
    // Device y grows downwards, so y0 is mapped to the plot's bottom and y1 to its top.
    QPointF At(double x, double y) const {
        return {ui::MapToPixel(x, x0, x1, plot.left(), plot.right()),
                ui::MapToPixel(y, y0, y1, plot.bottom(), plot.top())};
    }
};

Frame DrawFrame(QPainter& p, const QRectF& area, double x0, double x1, double y0, double y1,
                const QString& xLabel, const QString& yLabel, bool wholeX) {
    const QFontMetricsF fm(p.font(), p.device());
    const double h = fm.height();
    // Left of the plot there is room for the rotated title and five digits; the 2.6 line heights
    // below hold the tick labels and, from 1.3 on, the axis title.
    const QRectF plot = area.adjusted(h * 1.5 + fm.horizontalAdvance(QStringLiteral("00000")),
                                      h * 0.5, -h, -h * 2.6);
    Frame f{plot, x0, x1, y0, y1};
    p.setPen(QPen(gridInk, 0.5));
    // The steps are asked for with the same arguments as the ticks, so that the labels get the
    // decimals that fit them.
    const double xStep = ui::NiceStep(x1 - x0, 8, wholeX);
    const double yStep = ui::NiceStep(y1 - y0, 6);
    for (double x : ui::NiceTicks(x0, x1, 8, wholeX)) {
        const QPointF a = f.At(x, y0);
        p.setPen(QPen(gridInk, 0.5));
        p.drawLine(QPointF(a.x(), plot.top()), QPointF(a.x(), plot.bottom()));
        p.setPen(ink);
        p.drawText(QRectF(a.x() - 40, plot.bottom() + 2, 80, h), Qt::AlignHCenter | Qt::AlignTop,
                   TickText(x, xStep));
    }
    for (double y : ui::NiceTicks(y0, y1, 6)) {
        const QPointF a = f.At(x0, y);
        p.setPen(QPen(gridInk, 0.5));
        p.drawLine(QPointF(plot.left(), a.y()), QPointF(plot.right(), a.y()));
        p.setPen(ink);
        p.drawText(QRectF(area.left(), a.y() - h / 2, plot.left() - area.left() - 4, h),
                   Qt::AlignRight | Qt::AlignVCenter, TickText(y, yStep));
    }
    p.setPen(QPen(ink, 0.8));
    // Paths drawn later are filled with the current brush, so one left by the caller would fill
    // the frame and the area under the curve.
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    p.drawText(QRectF(plot.left(), plot.bottom() + h * 1.3, plot.width(), h), Qt::AlignCenter,
               xLabel);
    p.save();
    // After the turn by -90 degrees x runs up the page, so a rectangle as wide as the plot is
    // high, centred on the new origin, centres the title along the axis.
    p.translate(area.left() + h * 0.1, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), h), Qt::AlignCenter, yLabel);
    p.restore();
    return f;
}

// The legend at the plot's top left, or at its bottom left where the data leave room.
void Legend(QPainter& p, const Frame& f, const QList<std::pair<QColor, QString>>& entries,
            bool bottom = false) {
    const QFontMetricsF fm(p.font(), p.device());
    // At the bottom the start is moved up by the height of all entries: three need 1.2 x 3 + 0.4 =
    // 4 line heights.
    double y = bottom ? f.plot.bottom() - fm.height() * (1.2 * entries.size() + 0.4)
                      : f.plot.top() + fm.height() * 0.4;
    for (const auto& [colour, label] : entries) {
        const double x = f.plot.left() + fm.height() * 0.6;
        p.setPen(QPen(colour, 1.5));
        p.drawLine(QPointF(x, y + fm.height() / 2), QPointF(x + 18, y + fm.height() / 2));
        p.setPen(ink);
        p.drawText(QRectF(x + 24, y, f.plot.width() / 2, fm.height()), Qt::AlignVCenter, label);
        y += fm.height() * 1.2;
    }
}

void Mark(QPainter& p, const QPointF& at, const QColor& colour, double r) {
    p.setPen(QPen(colour, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at, r, r);
}

void DrawTableChart(QPainter& p, const QRectF& area, const CalibrationRecord& record) {
    const std::optional<RecordTable> table = TableOfRecord(record);
    // Starts at 2000 so that the identity line fits; higher grid points or table values raise it.
    double yHigh = 2000.0;
    for (const GridPair& g : record.grid) {
        yHigh = std::max(yHigh, g.ref);
    }
    if (table) {
        // The table is never empty here: TableOfRecord returns one value for each of its
        // biasEntries entries.
        yHigh = std::max(yHigh, *std::max_element(table->corrected.begin(), table->corrected.end()));
    }
    const auto [lo, hi] = ui::AutoRange(0.0, yHigh);
    const Frame f = DrawFrame(p, area, 0.0, 2000.0, lo, hi, QStringLiteral("GF RAW"),
                              QStringLiteral("GF (calibrated)"), false);
    p.save();
    p.setClipRect(f.plot);
    p.setPen(QPen(identityGreen, 1.0));
    p.drawLine(f.At(0, 0), f.At(2000, 2000));
    if (table) {
        // One point per tenth of a pixel column is plenty for the page.
        QPainterPath path;
        const int n = static_cast<int>(table->corrected.size());
        // 20001 / 2000 gives 10, so every tenth entry is drawn, one for each whole raw GF.
        const int stride = std::max(1, n / 2000);
        for (int i = 0; i < n; i += stride) {
            const QPointF pt = f.At(i / 10.0, table->corrected[static_cast<size_t>(i)]);
            i == 0 ? path.moveTo(pt) : path.lineTo(pt);
        }
        // Ends the curve on the last entry for any stride, also one that would step over it.
        path.lineTo(f.At((n - 1) / 10.0, table->corrected.back()));
        p.setPen(QPen(tableBlue, 1.2));
        p.drawPath(path);
    }
    // Drawn after the curve so that the marks lie on top, and drawn even when the grid gives no
    // table.
    for (const GridPair& g : record.grid) {
        Mark(p, f.At(g.raw, g.ref), pointRed, 3.0);
    }
    p.restore();
    Legend(p, f, {{tableBlue, QStringLiteral("TABLE")},
                  {identityGreen, QStringLiteral("IDENTITY")},
                  {pointRed, QStringLiteral("GRID POINTS")}});
}

void DrawSearchChart(QPainter& p, const QRectF& area, const CalibrationRecord& record) {
    // A copy, so that the final measurement can be added as a last step without changing the
    // record.
    QList<ChannelReading> readings = record.search;
    if (record.final) {
        readings.append(*record.final);
    }
    double yHigh = channelLimit;
    // At least 1, as an empty search would otherwise give the x axis no width. Four readings give
    // 0.5 to 4.5, half a step free at each end.
    const int count = std::max(1, static_cast<int>(readings.size()));
    const Frame f = DrawFrame(p, area, 0.5, count + 0.5, 0.0, yHigh,
                              record.final ? QStringLiteral("STEP (the last: final measurement)")
                                           : QStringLiteral("STEP"),
                              QStringLiteral("BRIGHTER CHANNEL [counts]"), true);
    p.save();
    p.setClipRect(f.plot);
    const QPointF windowTop = f.At(0.5, acceptedHigh);
    const QPointF windowBottom = f.At(count + 0.5, acceptedLow);
    // Filled before the lines and marks, which would otherwise be covered by it.
    p.fillRect(QRectF(windowTop, windowBottom), windowFill);
    p.setPen(QPen(identityGreen, 1.0, Qt::DashLine));
    p.drawLine(f.At(0.5, searchTarget), f.At(count + 0.5, searchTarget));
    QPainterPath path;
    for (int i = 0; i < readings.size(); ++i) {
        const ChannelReading& r = readings[i];
        const QPointF pt = f.At(i + 1, BrighterChannel(r.chRef, r.chDir));
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    p.setPen(QPen(tableBlue, 1.2));
    p.drawPath(path);
    // A second pass, so that the line does not run over the marks.
    for (int i = 0; i < readings.size(); ++i) {
        const ChannelReading& r = readings[i];
        Mark(p, f.At(i + 1, BrighterChannel(r.chRef, r.chDir)), pointRed, 3.0);
    }
    p.restore();
    Legend(p, f, {{tableBlue, QStringLiteral("BRIGHTER OF CH_REF, CH_DIR")},
                  {identityGreen, QStringLiteral("TARGET %1").arg(searchTarget)},
                  {windowFill.darker(130), QStringLiteral("ACCEPTED %1 .. %2")
                                               .arg(acceptedLow)
                                               .arg(acceptedHigh)}},
           true);
}

} // namespace

std::optional<RecordTable> TableOfRecord(const CalibrationRecord& record) {
    // Gives nothing for fewer than 2 or more than 50 pairs, so such a record has no table.
    const std::optional<Grid> grid = GridFromPairs(record.grid);
    if (!grid) {
        return std::nullopt;
    }
    std::vector<uint16_t> bias(biasEntries, 0);
    // The spans have fixed sizes, so the vector must hold exactly biasEntries values. On a fault
    // it would still be all zeros, hence the early return.
    if (CalculateCalibrationTable(*grid, std::span<uint16_t, biasEntries>(bias.data(), biasEntries))
            .fault != GridFault::None) {
        return std::nullopt;
    }
    std::vector<uint16_t> words(tableWords, 0);
    ReduceCalibrationTable(std::span<const uint16_t, biasEntries>(bias.data(), biasEntries),
                           std::span<uint16_t, tableWords>(words.data(), tableWords));
    RecordTable table;
    table.corrected.reserve(bias.size());
    for (uint16_t b : bias) {
        // The entries are tenths of GF: 9346 becomes 934.6.
        table.corrected.push_back(b / 10.0);
    }
    // Taken over the reduced words and not the full table, which makes it comparable with the
    // checksum in the record.
    table.checksum = TableChecksum(words);
    return table;
}

void DrawCertificateChart(QPainter& painter, const QRectF& area, const CalibrationRecord& record) {
    // Every kind other than Reference is drawn as a table.
    if (record.kind == RecordKind::Reference) {
        DrawSearchChart(painter, area, record);
    } else {
        DrawTableChart(painter, area, record);
    }
}

} // namespace calibration
