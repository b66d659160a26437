// The certificate as an auditor receives it, read back from the PDF by Debian's poppler
// tools: pdftotext for what it says (identification, readings, outcome, warnings),
// pdftoppm for the pages a reader sees. Written whole or not at all.

#include "calibration/calibtable.h"
#include "calibration/certificate.h"
#include "calibration/certificatechart.h"
#include "tests/fulldisk.h"
#include "tests/poppler.h"
#include "tests/qtprint.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace calibration;

// Runs a poppler tool to its end (or fails the test after the guard's limit).
QByteArray RunPoppler(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        // ADD_FAILURE and not FAIL, because FAIL returns without a value and cannot stand in this
        // function. The empty result goes on to the caller, whose own checks then fail as well.
        ADD_FAILURE() << tool.toStdString() << " not found (scripts/install-deps.sh installs poppler-utils)";
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also gives false when the tool could not be started. The exit code is looked
    // at after a finished run, since before that it means nothing.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        // Needed for a tool that hangs; on one that has already ended it does nothing. The second
        // wait lets the killed process be collected before the QProcess goes.
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    return process.readAllStandardOutput();
}

// The text of the PDF, as pdftotext lays it out line by line, with runs of blanks made one.
QString PdfText(const QString& pdf) {
    // The lone dash sends the text to standard output, where RunPoppler picks it up. With -layout
    // the cells of a table row stay side by side, and simplified() turns line ends into blanks
    // too, so a row can be looked for as "1 512 2560 2048".
    return QString::fromUtf8(RunPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})).simplified();
}

int PdfPages(const QString& pdf) {
    const QString info = QString::fromUtf8(RunPoppler(QStringLiteral("pdfinfo"), {pdf}));
    for (const QString& line : info.split(u'\n')) {
        if (line.startsWith(QStringLiteral("Pages:"))) {
            // The label is six characters long; the padding after it is trimmed, so "Pages:
            // 2" gives 2. If the tool failed, no line matches and the result is 0, which no test
            // expects.
            return line.mid(6).trimmed().toInt();
        }
    }
    return 0;
}

CalibrationRecord ReferenceRecord() {
    CalibrationRecord r;
    r.number = 12;
    // A fixed offset of 7200 seconds, so the certificate reads UTC+02:00 whatever time zone the
    // test machine is in.
    r.time = QDateTime(QDate(2026, 4, 20), QTime(8, 30, 0), Qt::OffsetFromUTC, 7200);
    r.kind = RecordKind::Reference;
    r.identification = QStringLiteral("PELKO GS-100 V4.7 SN 4711");
    r.sensorName = QStringLiteral("Line 3 coater");
    r.connection = QStringLiteral("RS232 port 2 (/dev/ttyUSB0) at 19200 baud");
    r.reference = {98.6, QStringLiteral("TILE-0815"), QDate(2026, 3, 31)}; // past due
    // Ten search steps. The two channels are 5 and 4 times the power, so a printed row can be
    // checked by hand: 512 gives 2560 and 2048. The largest product, 5 * 768 = 3840, fits the 16
    // bits.
    const int powers[] = {512, 768, 640, 704, 736, 752, 744, 748, 750, 751};
    for (int p : powers) {
        r.search.append({static_cast<uint16_t>(p), static_cast<uint16_t>(5 * p),
                         static_cast<uint16_t>(4 * p)});
    }
    // Index 1 is step 2. Its computed 3840 gives way to the limit, which the certificate prints as
    // 4095 and warns about.
    r.search[1].chDir = channelLimit; // at its limit in step 2
    // The same values as step 10, so the test looks for them twice, once after "10" and once after
    // "FINAL". The first three numbers of calibref repeat them.
    r.final = ChannelReading{751, 3755, 3004};
    r.calibref = {751, 3755, 3004, 0, 32768, 1, 0, 100, 1, 0, 0, 0, 0, 1000, 0, 10};
    r.outcome = RecordOutcome::Success;
    return r;
}

CalibrationRecord FullTableRecord() {
    CalibrationRecord r;
    r.number = 13;
    r.time = QDateTime(QDate(2026, 4, 20), QTime(9, 0, 0), Qt::OffsetFromUTC, 7200);
    r.kind = RecordKind::Factory;
    r.identification = QStringLiteral("PELKO GS-100 V4.7 SN 4711");
    r.connection = QStringLiteral("TCP/IP 10.0.0.5 port 5000");
    Grid grid = DefaultGrid();
    // Rows are counted from 1 here and the array from 0, so indices 1 to 48 are filled and the
    // first and last rows keep their defaults. The second value strays from the first by -3 to +3:
    // row 49 gives 1960 and 1960 + 0 - 3 = 1957, the pair looked for in the PDF.
    for (int row = 2; row <= 49; ++row) { // every row used: the grid runs onto a second page
        grid[static_cast<size_t>(row - 1)] = {row * 40.0, row * 40.0 + (row % 7) - 3};
    }
    std::vector<uint16_t> bias(biasEntries), words(tableWords);
    // The order matters: the grid gives the bias entries, these are reduced to the words, and the
    // checksum is taken over the words. The record thus carries a checksum that its own grid can
    // reproduce, which the test without warnings depends on.
    CalculateCalibrationTable(grid, std::span<uint16_t, biasEntries>(bias.data(), biasEntries));
    ReduceCalibrationTable(std::span<const uint16_t, biasEntries>(bias.data(), biasEntries),
                           std::span<uint16_t, tableWords>(words.data(), tableWords));
    r.grid = UsedGridPairs(grid);
    r.tableChecksum = TableChecksum(words);
    r.framesEchoed = 81;
    r.outcome = RecordOutcome::Success;
    return r;
}

class Certificate : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Write(const CalibrationRecord& r, const QString& name) {
        const QString path = dir.filePath(name);
        QString reason;
        // Not fatal, so the path is returned even after a failed write; the reader tools then
        // report the missing file too.
        EXPECT_TRUE(WriteCertificate(r, path, &reason)) << reason.toStdString();
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(Certificate, AReferenceCalibrationsCertificateSaysWhatWasMeasuredAndWarns) {
    PELKO_SKIP_WITHOUT_POPPLER();
    const QString pdf = Write(ReferenceRecord(), QStringLiteral("reference.pdf"));
    const QString text = PdfText(pdf);
    // Each text has single blanks, as PdfText leaves them; two blanks in a row would never match.
    for (const char* expected : {
             "Calibration certificate", "reference calibration, record No. 12",
             "2026-04-20 08:30:00 (UTC+02:00)", "PELKO GS-100 V4.7 SN 4711", "Line 3 coater",
             "RS232 port 2 (/dev/ttyUSB0) at 19200 baud", "98.6 GU", "TILE-0815", "2026-03-31",
             "Outcome SUCCESS",
             // the steps and the final measurement as a table
             "1 512 2560 2048", "2 768 4095 3072", "10 751 3755 3004", "FINAL 751 3755 3004",
             "751 3755 3004 0 32768 1 0 100 1 0 0 0 0 1000 0 10",
             // the warnings that apply
             "past its due date (2026-03-31)", "at its limit (4095 counts) in step 2",
             "Page 1 of 1"}) {
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_EQ(PdfPages(pdf), 1);
}

TEST_F(Certificate, ATablesCertificateListsItsGridAndTheChecksumOnTwoPagesAtMost) {
    PELKO_SKIP_WITHOUT_POPPLER();
    const CalibrationRecord r = FullTableRecord();
    const QString pdf = Write(r, QStringLiteral("table.pdf"));
    const QString text = PdfText(pdf);
    for (const QString& expected : {
             QStringLiteral("factory table, record No. 13"), QStringLiteral("TCP/IP 10.0.0.5 port 5000"),
             r.tableChecksum + QStringLiteral(" (CRC-32 of the 1001 words sent)"),
             QStringLiteral("Frames echoed 81 of 81"), QStringLiteral("Outcome SUCCESS"),
             QStringLiteral("GRID POINTS"), QStringLiteral("2000.0 2000.0"),
             QStringLiteral("1960.0 1957.0"), QStringLiteral("Page 2 of 2")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
    // No other ground for a warning is in this record either, so the heading must be missing
    // altogether.
    EXPECT_FALSE(text.contains(QStringLiteral("Warnings"))) << "the grid gives the checksum";
    EXPECT_EQ(PdfPages(pdf), 2);

    // A record whose grid does not give its checksum is no account of the table sent.
    CalibrationRecord altered = r;
    // One reference value moves by 10 while tableChecksum stays, so the checksum worked out again
    // from the grid no longer agrees.
    altered.grid[3].ref += 10.0;
    EXPECT_TRUE(PdfText(Write(altered, QStringLiteral("altered.pdf")))
                    .contains(QStringLiteral("does not give the table's checksum")));
}

// Looked at as a reader does: the first page rendered at 40 dpi is an A4 page that is
// mostly paper, with the chart's curve drawn in its blue.
TEST_F(Certificate, ThePagesRenderAsA4WithTheCurveDrawn) {
    PELKO_SKIP_WITHOUT_POPPLER();
    const QString pdf = Write(FullTableRecord(), QStringLiteral("look.pdf"));
    const QString prefix = dir.filePath(QStringLiteral("page"));
    RunPoppler(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                                    QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                    QStringLiteral("1"), pdf, prefix});
    // The tool adds the page number to the prefix, with as many digits as the page count needs, so
    // the name is found by pattern. Just page 1 was asked for, hence one file.
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
    ASSERT_EQ(pages.size(), 1);
    const QImage page(dir.filePath(pages.first()));
    ASSERT_FALSE(page.isNull());
    // At 40 dpi an A4 page is about 331 by 468 pixels, a ratio of 1.414; the tolerance takes up
    // the rounding to whole pixels. A page on its side would give 0.707.
    EXPECT_NEAR(double(page.height()) / page.width(), 297.0 / 210.0, 0.01); // A4 upright
    int white = 0, blue = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // A comparison adds 1 or 0. The limits are loose because smoothing blends the edges of
            // text and curve with the paper.
            white += c.lightness() > 240;
            blue += c.blue() > 180 && c.red() < 120 && c.green() < 120;
        }
    }
    const int all = page.width() * page.height();
    EXPECT_GT(white, all / 2);
    EXPECT_GT(blue, 20) << "the table's curve";
}

TEST_F(Certificate, AFailedWriteLeavesNoHalfFileAndKeepsTheOldOne) {
    const QString path = dir.filePath(QStringLiteral("kept.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Stands in for an earlier certificate; it need not be a PDF, since it is just compared byte
    // for byte.
    old.write("the certificate before");
    old.close();
    QString reason;
    {
        // The block ends the life of the full disk before the old file and the directory are
        // looked at.
        const testfs::FullDisk full(1000);
        EXPECT_FALSE(WriteCertificate(ReferenceRecord(), path, &reason));
    }
    EXPECT_FALSE(reason.isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the certificate before"));
    // A leftover partial file under another name would show up in this list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"kept.pdf"}));

    // The directory "gone" does not exist, so this write fails for a reason other than space.
    EXPECT_FALSE(WriteCertificate(ReferenceRecord(), dir.filePath(QStringLiteral("gone/x.pdf")), &reason));
    // The name takes the record's own clock time, 08-30-00, and not 06-30-00 as UTC would have it.
    EXPECT_EQ(CertificateFileName(ReferenceRecord()), QStringLiteral("Certificate-12_2026-04-20_08-30-00.pdf"));
}

} // namespace
