// pelko-cli with the calibration history of the settings directory, in its own process:
// the records as a list and as JSON, a record's certificate as a PDF, and the refusals
// (no such record, no settings directory, a line given to a command that needs none).

#include "tests/cli/clifixture.h"

#include "calibration/calibhistory.h"
#include "tests/poppler.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace calibration;

// Each test fills a history file in its own temporary settings directory through the calibration
// library, then runs pelko-cli, which Run points at that same directory, and judges it by exit
// code, output and files. The file is thus the only state the two processes share, and
// WriteHistory has to come before the first Run. No test calls Line, so the simulated sensor of
// the base class stays unconnected.
class CliCalibration : public CliTest {
protected:
    // Two records as the program keeps them, and a line torn by a crash after them.
    void WriteHistory() {
        // A failed ASSERT in this helper ends only the helper: the test carries on and fails again
        // at its own checks.
        const QString path = HistoryPath(SettingsDir());
        CalibrationRecord a;
        a.time = QDateTime(QDate(2026, 6, 1), QTime(7, 0, 0), Qt::OffsetFromUTC, 7200);
        a.kind = RecordKind::Reference;
        // The tab is deliberate: the list separates its columns by tabs, so the tests expect it
        // printed as "?" there.
        a.identification = QStringLiteral("PELKO GS-100 V4.7 SIM\ttab");
        a.connection = QStringLiteral("TCP/IP 127.0.0.1 port 5000");
        a.search = {{512, 2560, 2048}};
        a.final = ChannelReading{751, 3755, 3004};
        a.outcome = RecordOutcome::Success;
        // Copied from the first record, so both share time, sensor and readings, and only what is
        // set below tells them apart.
        CalibrationRecord b = a;
        b.kind = RecordKind::OtherSystem;
        b.grid = {{0.0, 0.0}, {2000.0, 2000.0}};
        b.tableChecksum = QStringLiteral("0123ABCD");
        // Fits the reason below: three frames echoed, so the fourth of 81 is the one that stopped
        // it.
        b.framesEchoed = 3;
        b.outcome = RecordOutcome::Failed;
        b.reason = QStringLiteral("stopped at frame 4 of 81: the sensor did not echo the page frame");
        QString reason;
        ASSERT_TRUE(AppendRecord(path, a, &reason)) << reason.toStdString();
        ASSERT_TRUE(AppendRecord(path, b, &reason)) << reason.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        // Neither the JSON object nor the line is ended. The file is closed when f goes out of
        // scope, so the bytes are there before pelko-cli starts.
        f.write("{\"number\":3,\"time\":\"2026-");
    }
};

TEST_F(CliCalibration, TheHistoryIsListedOldestFirstAsTextAndAsJson) {
    WriteHistory();
    const CliResult text = Run({"calibration-history"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QList<QByteArray> lines = text.out.split('\n');
    ASSERT_EQ(lines.size(), 4) << text.out.toStdString(); // header, two records, the end
    EXPECT_EQ(lines[0], "NO\tTIME\tWHAT\tOUTCOME\tSENSOR\tREASON");
    // The line ends in a tab because a successful record has an empty REASON, and the column is
    // kept.
    EXPECT_EQ(lines[1], "1\t2026-06-01T07:00:00+02:00\treference calibration\tsuccess\t"
                        "PELKO GS-100 V4.7 SIM?tab\t");
    EXPECT_EQ(lines[2], "2\t2026-06-01T07:00:00+02:00\ttable for another system\tfailed\t"
                        "PELKO GS-100 V4.7 SIM?tab\tstopped at frame 4 of 81: the sensor did not "
                        "echo the page frame");
    // The torn line is passed over, and said so.
    EXPECT_TRUE(text.err.contains("1 line(s) of the history are no record")) << text.err.toStdString();

    const CliResult json = Run({"calibration-history", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray records = QJsonDocument::fromJson(json.out).array();
    // Output that is no JSON array would give an empty array here, so this also guards the
    // indexing below.
    ASSERT_EQ(records.size(), 2) << json.out.toStdString();
    EXPECT_EQ(records[0].toObject().value("kind").toString(), "reference");
    EXPECT_EQ(records[0].toObject().value("final").toObject().value("chDir").toInt(), 3755);
    EXPECT_EQ(records[1].toObject().value("tableChecksum").toString(), "0123ABCD");
    EXPECT_EQ(records[1].toObject().value("outcome").toString(), "failed");

    // An empty history is a header alone.
    const CliResult empty = Run({"--settings", dir.path(), "calibration-history"});
    // This directory is the parent of SettingsDir(): it exists but holds no history, unlike the
    // directory that does not exist, which is refused with code 2.
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, "NO\tTIME\tWHAT\tOUTCOME\tSENSOR\tREASON\n");
}

TEST_F(CliCalibration, ACertificateIsWrittenForTheRecordAsked) {
    PELKO_SKIP_WITHOUT_POPPLER();
    WriteHistory();
    const QString pdf = dir.filePath("two.pdf");
    // Record 2 is the failed calibration, so a certificate is expected for a failure too.
    const CliResult r = Run({"certificate", "2", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "") << "nothing of the platform on standard error";
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The document is the record's: poppler reads its title back.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // Blocking without the event loop is fine here, as pdfinfo needs no answer from the simulated
    // sensor.
    ASSERT_TRUE(info.waitForFinished(30000)) << "pdfinfo (poppler-utils) did not run";
    EXPECT_TRUE(info.readAllStandardOutput().contains("Calibration certificate No. 2"));
}

TEST_F(CliCalibration, WhatCannotBeDoneIsRefusedWithItsReason) {
    WriteHistory();
    // Code 2 stands for a request that is refused as asked, 6 for a PDF that cannot be written:
    // record 1 exists, but the directory "gone" does not.
    const struct {
        QStringList arguments;
        int code;
        const char* message;
    } cases[] = {
        {{"certificate", "7", dir.filePath("x.pdf")}, 2, "no record No. 7 in the calibration history (records 1 .. 2)"},
        {{"certificate", "0", dir.filePath("x.pdf")}, 2, "record number 1 or more"},
        {{"certificate", "1"}, 2, "certificate needs a record number and the PDF file"},
        {{"certificate", "1", dir.filePath("gone/x.pdf")}, 6, "gone/x.pdf"},
        {{"--tcp", "127.0.0.1:5000", "calibration-history"}, 2, "talks to no sensor"},
        {{"calibration-history", "--count", "3"}, 2, "--count is not an option of calibration-history"},
        {{"--settings", dir.filePath("nowhere"), "calibration-history"}, 2, "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliResult r = Run(c.arguments);
        EXPECT_EQ(r.exitCode, c.code);
        // The torn line is in this history too, yet one error line is all that is allowed, so a
        // refusal must come without the note about it.
        ExpectOneErrorLine(r, c.message);
    }
    // The first two cases named this file; a refused record number must not leave even an empty
    // PDF.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));
}

} // namespace
