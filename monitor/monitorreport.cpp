/*
 * Collects the monitor's figures for the last n parts and turns them into a CSV table or a PDF
 * page held in memory. CurrentReport reads the part history, the panels and the link's state once
 * into a MonitorReport; the other functions work from that alone. ReportRows is the one source of
 * names and values for both formats, so a row added there appears in both. The figures are
 * computed again from the history with the limits and n now on the panels, not copied from the
 * displays.
 */
#include "monitor/monitorreport.h"

#include "link/frame.h"
#include "link/linkstate.h"
#include "link/transactions.h"
#include "monitor/monitorpanel.h"
#include "panels/parthistory.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/csvtable.h"
#include "ui/userint.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace monitor {

namespace {

QString Number(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}

// A null time, as the first and last part have when none are held, gives an empty value while its
// row stays.
QString Time(const QDateTime& t) {
    return t.isValid() ? t.toString(Qt::ISODateWithMs) : QString();
}

QFont ReportFont(double points, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferNoShaping); // "fi" stays two letters for the reader's search
    return f;
}

} // namespace

QList<std::pair<QString, QString>> ReportRows(const MonitorReport& r) {
    const TrendLimits& l = r.limits;
    QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("REPORT MADE"), Time(r.made)},
        {QStringLiteral("SENSOR"), r.identification},
        {QStringLiteral("SENSOR ID"), r.sensorId},
        {QStringLiteral("PARTS SHOWN (n)"), QString::number(r.shown)},
        {QStringLiteral("PARTS SINCE RESET"), QString::number(r.total)},
        {QStringLiteral("FIRST PART"), Time(r.firstPart)},
        {QStringLiteral("LAST PART"), Time(r.lastPart)},
    };
    // Without parts the figures would be mere defaults that look like measurements, so their four
    // rows are left out: 12 rows instead of 16. Whoever reads the CSV should go by the names, not
    // by the row numbers.
    if (r.shown > 0) {
        rows.append({
            {QStringLiteral("MEAN GF [GU]"), Number(r.figures.mean, 2)},
            {QStringLiteral("STD DEV [GU]"), Number(r.figures.stdDev, 3)},
            {QStringLiteral("BAD [%]"), Number(r.figures.badPercent, 1)},
            {QStringLiteral("GOOD PARTS"), QString::number(r.figures.good)},
        });
    }
    // The band's ends are derived here: a set-point of 85.0 with a tolerance of 3.0 gives 82.0 and
    // 88.0. These rows appear even without parts.
    rows.append({
        {QStringLiteral("BAND LOW [GU]"), Number(l.setPoint - l.tolerance, 1)},
        {QStringLiteral("BAND HIGH [GU]"), Number(l.setPoint + l.tolerance, 1)},
        {QStringLiteral("SET-POINT GF [GU]"), Number(l.setPoint, 1)},
        {QStringLiteral("GF TOL [GU]"), Number(l.tolerance, 1)},
        {QStringLiteral("PP TOL [GU]"), Number(l.ppTolerance, 1)},
    });
    return rows;
}

QByteArray ReportCsv(const MonitorReport& report) {
    return ui::CsvPairs(QStringLiteral("FIGURE"), QStringLiteral("VALUE"), ReportRows(report));
}

QByteArray ReportPdf(const MonitorReport& report, const QImage& trend) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the positions and widths below are in
    // the same measure as the font sizes.
    writer.setResolution(72);
    // No page margins, so the painter's origin is the corner of the sheet; the margin is added by
    // hand to each position below.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    writer.setTitle(QStringLiteral("Gloss monitor report"));
    writer.setCreator(QStringLiteral("PELKO-Scope"));
    const QSizeF page = writer.pageLayout().fullRectPoints().size();
    const double margin = 40;
    QPainter p(&writer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(ReportFont(16, true));
    p.setPen(QColor(0x1F, 0x3A, 0x5F));
    // Measured for the writer rather than the screen, whose resolution would give heights that do
    // not fit this page.
    const double titleHeight = QFontMetricsF(p.font(), &writer).height();
    // The point given to drawText is the text's baseline, hence about four fifths of the height
    // below the top margin.
    p.drawText(QPointF(margin, margin + titleHeight * 0.8), QStringLiteral("Gloss monitor report"));
    double y = margin + titleHeight + 10;
    const QFont bold = ReportFont(9, true);
    const QFont plain = ReportFont(9);
    const double line = QFontMetricsF(plain, &writer).height() + 2;
    // The rows in a column on the left, the trend beside them on the right.
    const double columnWidth = 260;
    p.setPen(Qt::black);
    // No second page is ever started, so all rows together must fit the height of one sheet.
    for (const auto& [name, value] : ReportRows(report)) {
        p.setFont(bold);
        p.drawText(QRectF(margin, y, 120, line), Qt::AlignLeft | Qt::AlignVCenter, name);
        p.setFont(plain);
        p.drawText(QRectF(margin + 124, y, columnWidth - 124, line), Qt::AlignLeft | Qt::AlignVCenter,
                   value);
        y += line;
    }
    if (!trend.isNull()) {
        // What is left beside the column: on a sheet 842 points wide, 842 - 80 - 260 - 10 = 492. A
        // 1200 x 900 picture then becomes 492 x 369, its proportions kept.
        const QRectF room(margin + columnWidth + 10, margin + titleHeight + 10,
                          page.width() - 2 * margin - columnWidth - 10,
                          page.height() - 2 * margin - titleHeight - 10);
        QSizeF size = trend.size();
        size.scale(room.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(room.topLeft(), size), trend);
    }
    // The writer completes the document only when painting ends, so the buffer must not be read
    // before this.
    p.end();
    return buffer.data();
}

MonitorReport CurrentReport() {
    MonitorReport r;
    const QDateTime now = QDateTime::currentDateTime();
    // Cut to the whole second: 14:03:07.123 becomes 14:03:07.000.
    r.made = now.addMSecs(-now.time().msec());
    const QByteArray& version = link::transfer.version;
    // IdentificationText gets a bare pointer without a length, so it is called only when a whole
    // frame is held; otherwise the identification stays empty.
    if (version.size() >= link::frameSize) {
        r.identification = link::IdentificationText(reinterpret_cast<const uint8_t*>(version.constData()));
    }
    ui::GetCtrlVal(program::panelHandles.monitorpanel, uir::MONITORP::DispID, &r.sensorId);
    r.limits = ReadTrendLimits();
    const int n = ReadTrendLength();
    // Both spans are asked for with the same n, so that the times belong to the parts the figures
    // describe. They own no data; what the report needs is copied out below.
    const std::span<const double> values = panels::LastPartGlossFactors(n);
    const std::span<const int64_t> times = panels::LastPartTimes(n);
    r.shown = static_cast<int>(values.size());
    r.total = panels::partHistory.total;
    // front and back must not be called on an empty span. Without parts the times stay null and
    // the figures keep their defaults, which ReportRows does not show.
    if (!values.empty()) {
        r.figures = EvaluateTrend(values, r.limits);
        r.firstPart = QDateTime::fromMSecsSinceEpoch(times.front());
        r.lastPart = QDateTime::fromMSecsSinceEpoch(times.back());
    }
    return r;
}

} // namespace monitor
