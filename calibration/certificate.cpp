/*
 * Turns one calibration record into a paginated PDF held in memory, and can write it to a path.
 * Content measures each piece of the page against the PDF writer and queues it in a Document as a
 * Block, a height with a drawing closure. Paginate then gives each block a page and a top, and
 * only after that does CertificatePdf start a painter and run the closures in order. Because the
 * layout is finished before the drawing starts, each footer can state the total number of pages.
 */
#include "calibration/certificate.h"

#include "calibration/certificatechart.h"
#include "calibration/calibstate.h"
#include "calibration/tabletransfer.h"
#include "params/wholefile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <functional>

namespace calibration {

namespace {

// The page in points (the writer's resolution is 72 dots per inch).
constexpr int resolution = 72;
// Applied by hand on all four sides, as the writer's own margins are set to 0. On A4 (595 x 842
// points) the text column is 595 - 2 x 50 = 495 wide and blocks lie between 50 and 792 from the
// top.
constexpr double margin = 50.0;
// Covers the axis labels too. Being fixed, it lets the chart be paginated before it is drawn.
constexpr double chartHeight = 290.0;

const QColor titleInk(0x1F, 0x3A, 0x5F);
const QColor warningInk(0xB0, 0x10, 0x10);

// At 72 dots per inch a point is one device unit, so font sizes and the layout's lengths are in
// the same unit.
QFont Font(double points, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    // Unshaped, "fi" stays two letters instead of one ligature glyph, so that the text
    // copied or searched in the PDF reads as it was written.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// One piece of the page, laid out top to bottom: its height, and how it draws itself with
// its top left at the given point.
struct Block {
    // Includes the space left below the piece. Nothing clips to it, so a draw that needs more runs
    // into the next block.
    double height;
    // Runs long after the method that queued it has returned, so whatever it captures must be a
    // copy or outlive the Document.
    std::function<void(QPainter&, QPointF)> draw;
};

// Collects the blocks in page order. The device must be the one painted on later: with other font
// metrics the lines would wrap differently from what was measured.
struct Document {
    QPaintDevice* device;
    double width; // of the text column
    QList<Block> blocks;

    double LineHeight(const QFont& font) const { return QFontMetricsF(font, device).height(); }

    void Text(const QString& text, const QFont& font, const QColor& colour = Qt::black) {
        // Wrapped to the column: a long identification or reason stays on the page.
        const QFontMetricsF fm(font, device);
        // The height of 1e6 is no real limit: only the width constrains the text, so the bound's
        // height is that of the wrapped lines.
        const QRectF bound = fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text);
        // A local copy, because capturing the member would capture the Document's this pointer
        // instead of the value.
        const double w = width;
        blocks.append({bound.height() + 2, [text, font, colour, w](QPainter& p, QPointF at) {
                           p.setFont(font);
                           p.setPen(colour);
                           // Same width and wrap flag as in the measurement, so the lines break
                           // where they were counted.
                           p.drawText(QRectF(at, QSizeF(w, 1e6)), Qt::TextWordWrap, text);
                       }});
    }
    // A label and its value on one line (the value wrapped in its own column).
    void Field(const QString& label, const QString& value) {
        const QFont bold = Font(9.5, true);
        const QFont plain = Font(9.5);
        const double labelWidth = 150.0;
        const double w = width - labelWidth;
        const QFontMetricsF fm(plain, device);
        const QRectF bound = fm.boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap, value);
        // The taller of the two sides counts, so an empty or one-line value still leaves room for
        // its bold label.
        blocks.append({std::max(bound.height(), LineHeight(bold)) + 3,
                       [=](QPainter& p, QPointF at) {
                           p.setPen(Qt::black);
                           p.setFont(bold);
                           // The label is not wrapped and only one line of it is counted in the
                           // height, so it must fit in 150 points.
                           p.drawText(QRectF(at, QSizeF(labelWidth, 100)), label);
                           p.setFont(plain);
                           p.drawText(QRectF(at + QPointF(labelWidth, 0), QSizeF(w, 1e6)),
                                      Qt::TextWordWrap, value);
                       }});
    }
    void Gap(double h) {
        // A gap is paginated like any other block: one that falls at the top of a page still takes
        // its height there.
        blocks.append({h, [](QPainter&, QPointF) {}});
    }
    // A row of cells at the given left offsets.
    void Row(const QStringList& cells, const QList<double>& lefts, bool bold = false) {
        const QFont font = Font(9, bold);
        blocks.append({LineHeight(font) + 1, [=](QPainter& p, QPointF at) {
                           p.setFont(font);
                           p.setPen(Qt::black);
                           // Stops at the shorter list, so a row may have fewer cells than there
                           // are columns. Cells are not wrapped; a wide one would run into its
                           // neighbour.
                           for (qsizetype i = 0; i < cells.size() && i < lefts.size(); ++i) {
                               // Drawing text at a point sets its baseline there, so the ascent is
                               // added to keep the block's position its top left.
                               p.drawText(at + QPointF(lefts[i],
                                                       QFontMetricsF(font, p.device()).ascent()),
                                          cells[i]);
                           }
                       }});
    }
};

// Rounds to one decimal for print: 93.46 reads 93.5.
QString Gloss(double v) {
    return QString::number(v, 'f', 1);
}

QString TimeText(const QDateTime& t) {
    // In seconds, negative west of UTC. The sign is written separately because a QTime cannot be
    // negative: -12600 gives "-" and 03:30, printed as UTC-03:30.
    const int offset = t.offsetFromUtc();
    const QString sign = offset < 0 ? QStringLiteral("-") : QStringLiteral("+");
    return QStringLiteral("%1 (UTC%2%3)")
        .arg(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), sign,
             QTime(0, 0).addSecs(std::abs(offset)).toString(QStringLiteral("HH:mm")));
}

// The order of the calls is the order on the page. Nothing is painted here; the record is only
// read and its pieces queued.
void Content(Document& d, const CalibrationRecord& r) {
    d.Text(QStringLiteral("Calibration certificate"), Font(18, true), titleInk);
    d.Text(QStringLiteral("PELKO gloss sensor, %1, record No. %2 of the calibration history")
               .arg(KindName(r.kind))
               .arg(r.number),
           Font(10.5), titleInk);
    d.Gap(12);
    d.Field(QStringLiteral("Date and time"), TimeText(r.time));
    d.Field(QStringLiteral("Sensor"), r.identification.isEmpty() ? QStringLiteral("(no identification)")
                                                                : r.identification);
    // An empty sensor name drops the line, while an empty identification above is shown as
    // missing.
    if (!r.sensorName.isEmpty()) {
        d.Field(QStringLiteral("Sensor ID"), r.sensorName);
    }
    d.Field(QStringLiteral("Connection"), r.connection);
    if (r.kind == RecordKind::Reference) {
        d.Field(QStringLiteral("Reference"), QStringLiteral("%1 GU").arg(Gloss(r.reference.value)));
        d.Field(QStringLiteral("Reference tile"),
                r.reference.tile.isEmpty() ? QStringLiteral("(not entered)") : r.reference.tile);
        d.Field(QStringLiteral("Tile certificate due"),
                r.reference.certificateDue.isValid()
                    ? r.reference.certificateDue.toString(Qt::ISODate)
                    : QStringLiteral("(not entered)"));
    } else {
        d.Field(QStringLiteral("Table"), r.kind == RecordKind::Factory
                                             ? QStringLiteral("factory table")
                                             : QStringLiteral("table for another system"));
        d.Field(QStringLiteral("Table checksum"),
                QStringLiteral("%1 (CRC-32 of the %2 words sent)").arg(r.tableChecksum).arg(tableWords));
        d.Field(QStringLiteral("Frames echoed"),
                QStringLiteral("%1 of %2").arg(r.framesEchoed).arg(transferFrames));
    }
    // Both texts go in with a single arg call, so a "%1" inside the reason is printed as it stands
    // and not taken for a placeholder.
    d.Field(QStringLiteral("Outcome"), r.reason.isEmpty()
                                           ? OutcomeName(r.outcome).toUpper()
                                           : QStringLiteral("%1: %2").arg(OutcomeName(r.outcome).toUpper(), r.reason));
    // Placed above the chart and the figures, so that the reader meets the warnings first.
    const QStringList warnings = CertificateWarnings(r);
    if (!warnings.isEmpty()) {
        d.Gap(8);
        d.Text(QStringLiteral("Warnings"), Font(11, true), warningInk);
        for (const QString& w : warnings) {
            d.Text(QStringLiteral("- ") + w, Font(9.5), warningInk);
        }
    }
    d.Gap(10);
    const double w = d.width;
    // Holds the record by reference, so the record must live until the blocks are drawn;
    // CertificatePdf draws them before it returns. The font is set here because the chart takes
    // its spacing from the painter's font.
    d.blocks.append({chartHeight, [&r, w](QPainter& p, QPointF at) {
                         p.setFont(Font(8.5));
                         DrawCertificateChart(p, QRectF(at, QSizeF(w, chartHeight)), r);
                     }});
    d.Gap(10);
    if (r.kind == RecordKind::Reference) {
        d.Text(QStringLiteral("Power search"), Font(11, true), titleInk);
        const QList<double> cols = {0, 70, 150, 230};
        d.Row({QStringLiteral("STEP"), QStringLiteral("POWER"), QStringLiteral("CH_DIR"),
               QStringLiteral("CH_REF")},
              cols, true);
        // Steps count from 1, matching the x axis of the chart.
        for (qsizetype i = 0; i < r.search.size(); ++i) {
            const ChannelReading& s = r.search[i];
            d.Row({QString::number(i + 1), QString::number(s.power), QString::number(s.chDir),
                   QString::number(s.chRef)},
                  cols);
        }
        if (r.final) {
            d.Row({QStringLiteral("FINAL"), QString::number(r.final->power),
                   QString::number(r.final->chDir), QString::number(r.final->chRef)},
                  cols, true);
        }
        // Joined with spaces, which also give the field places to wrap.
        if (!r.calibref.isEmpty()) {
            QStringList words;
            for (uint16_t v : r.calibref) {
                words << QString::number(v);
            }
            d.Gap(6);
            d.Field(QStringLiteral("CALIBREF words sent"), words.join(QLatin1Char(' ')));
        }
    } else {
        d.Text(QStringLiteral("Grid (GF RAW of this sensor, the other system's reading)"),
               Font(11, true), titleInk);
        // Two columns of pairs, so that a full grid of 50 rows takes half a page.
        const QList<double> cols = {0, 40, 120, 250, 290, 370};
        // Rounded up, so the left column takes the odd pair: 5 pairs give 3 rows, numbered 1 and
        // 4, 2 and 5, then 3 alone. An empty grid gives 0 and prints the header only.
        const qsizetype half = (r.grid.size() + 1) / 2;
        d.Row({QStringLiteral("No."), QStringLiteral("GF RAW"), QStringLiteral("OTHER"),
               QStringLiteral("No."), QStringLiteral("GF RAW"), QStringLiteral("OTHER")},
              cols, true);
        for (qsizetype i = 0; i < half; ++i) {
            QStringList cells = {QString::number(i + 1), Gloss(r.grid[i].raw), Gloss(r.grid[i].ref)};
            // False just for the last row of an odd count, which then stays at three cells.
            if (i + half < r.grid.size()) {
                const GridPair& g = r.grid[i + half];
                cells << QString::number(i + half + 1) << Gloss(g.raw) << Gloss(g.ref);
            }
            d.Row(cells, cols);
        }
    }
}

// Places the blocks on pages; returns the page of each block and its top.
QList<std::pair<int, double>> Paginate(const QList<Block>& blocks, double top, double bottom) {
    QList<std::pair<int, double>> places;
    int page = 0;
    double y = top;
    for (const Block& b : blocks) {
        // A block that would cross the bottom moves whole to the next page: with bottom 792, a
        // chart of 290 at y = 700 would end at 990. The second condition keeps a block taller than
        // a page from leaving an empty page before it; it starts at the top and runs over.
        if (y + b.height > bottom && y > top) {
            ++page;
            y = top;
        }
        places.append({page, y});
        y += b.height;
    }
    return places;
}

} // namespace

QStringList CertificateWarnings(const CalibrationRecord& record) {
    QStringList warnings = RecordWarnings(record);
    // A reference calibration has no grid to rebuild a table from, so the comparison is for the
    // other kinds only.
    if (record.kind != RecordKind::Reference) {
        const std::optional<RecordTable> table = TableOfRecord(record);
        // A grid that gives no table at all warns just like one with another checksum. The test
        // for a missing table must come first, as the second part dereferences it.
        if (!table || table->checksum != record.tableChecksum) {
            warnings << QStringLiteral("The grid of this record does not give the table's "
                                       "checksum %1: the record does not describe the table sent.")
                            .arg(record.tableChecksum);
        }
    }
    return warnings;
}

QByteArray CertificatePdf(const CalibrationRecord& record) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Must be set before Content measures any text, since the font metrics depend on the writer's
    // resolution.
    writer.setResolution(resolution);
    // With zero margins the painter's origin is the corner of the paper, so the coordinates below
    // count from there.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    writer.setTitle(QStringLiteral("Calibration certificate No. %1").arg(record.number));
    writer.setCreator(QStringLiteral("PELKO-Scope"));
    const QSizeF page = writer.pageLayout().fullRect(QPageLayout::Point).size();

    Document d{&writer, page.width() - 2 * margin, {}};
    Content(d, record);
    // Starts 12 points below the limit for blocks: 842 - 50 + 12 = 804 on A4.
    const double footerTop = page.height() - margin + 12;
    const QList<std::pair<int, double>> places = Paginate(d.blocks, margin, page.height() - margin);
    // Page indexes never decrease along the list, so the last block holds the highest one.
    const int pages = places.isEmpty() ? 1 : places.last().first + 1;

    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    int current = 0;
    // Sets its own font and pen, whatever the last block left on the painter.
    const auto footer = [&](int pageIndex) {
        painter.setFont(Font(8));
        painter.setPen(QColor(0x60, 0x60, 0x60));
        painter.drawText(QRectF(margin, footerTop, d.width, 14), Qt::AlignLeft,
                         QStringLiteral("PELKO-Scope, calibration history record No. %1")
                             .arg(record.number));
        painter.drawText(QRectF(margin, footerTop, d.width, 14), Qt::AlignRight,
                         QStringLiteral("Page %1 of %2").arg(pageIndex + 1).arg(pages));
    };
    for (qsizetype i = 0; i < d.blocks.size(); ++i) {
        // The footer has to be drawn before newPage, because the painter cannot return to a page
        // it has left.
        while (places[i].first > current) {
            footer(current);
            writer.newPage();
            ++current;
        }
        d.blocks[i].draw(painter, QPointF(margin, places[i].second));
    }
    // The loop draws a footer only on pages it leaves, so the last page gets its own here.
    footer(current);
    // Ending the painter completes the PDF in the buffer; the bytes must not be taken before this.
    painter.end();
    return buffer.data();
}

bool WriteCertificate(const CalibrationRecord& record, const QString& path, QString* reason) {
    // The PDF is complete in memory before the file is touched.
    return params::WriteWholeFile(path, CertificatePdf(record), reason);
}

QString CertificateFileName(const CalibrationRecord& record) {
    // The time is written with hyphens because Windows allows no colon in a file name.
    return QStringLiteral("Certificate-%1_%2.pdf")
        .arg(record.number)
        .arg(record.time.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
}

} // namespace calibration
