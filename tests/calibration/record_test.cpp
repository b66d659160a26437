// A calibration record as the history keeps it: its JSON line and back, what is refused as
// no record, the table's checksum, the warnings a certificate gives, and the grid a record
// keeps giving the same table.

#include "calibration/calibrecord.h"
#include "calibration/calibtable.h"
#include "calibration/certificate.h"
#include "calibration/certificatechart.h"
#include "tests/qtprint.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace calibration;

CalibrationRecord Reference() {
    CalibrationRecord r;
    r.number = 4;
    r.time = QDateTime(QDate(2026, 3, 2), QTime(9, 15, 30), Qt::OffsetFromUTC, 3600);
    r.kind = RecordKind::Reference;
    r.identification = QStringLiteral("PELKO GS-100 V4.7 \"A\"\\B");
    r.sensorName = QStringLiteral("Line 3");
    r.connection = QStringLiteral("TCP/IP 127.0.0.1 port 5000");
    r.reference = {97.3, QStringLiteral("T-0042"), QDate(2026, 12, 31)};
    r.search = {{512, 2560, 2048}, {768, 3840, 3072}, {640, 3200, 2560}};
    r.final = ChannelReading{751, 3755, 3004};
    r.calibref = {751, 3755, 3004, 1, 32768, 1, 0, 100, 1, 0, 0, 0, 0, 1000, 0, 10};
    r.outcome = RecordOutcome::Success;
    return r;
}

CalibrationRecord Table(RecordKind kind) {
    CalibrationRecord r;
    r.number = 5;
    r.time = QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0), Qt::OffsetFromUTC, -18000);
    r.kind = kind;
    r.identification = QStringLiteral("PELKO GS-100");
    r.connection = QStringLiteral("RS232 port 1 (/dev/ttyUSB0) at 19200 baud");
    r.grid = {{0.0, 0.0}, {100.0, 110.0}, {2000.0, 2000.0}};
    r.tableChecksum = QStringLiteral("0123ABCD");
    r.framesEchoed = 14;
    r.outcome = RecordOutcome::Failed;
    r.reason = QStringLiteral("stopped at frame 15 of 81: the sensor did not echo the word frame");
    return r;
}

QByteArray Line(const CalibrationRecord& r) {
    return QJsonDocument(RecordToJson(r)).toJson(QJsonDocument::Compact);
}

std::optional<CalibrationRecord> FromLine(const QByteArray& line) {
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    return doc.isObject() ? RecordFromJson(doc.object()) : std::nullopt;
}

void ExpectSame(const CalibrationRecord& a, const CalibrationRecord& b) {
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.time.offsetFromUtc(), b.time.offsetFromUtc());
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.identification, b.identification);
    EXPECT_EQ(a.sensorName, b.sensorName);
    EXPECT_EQ(a.connection, b.connection);
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.reason, b.reason);
    EXPECT_EQ(a.reference.value, b.reference.value);
    EXPECT_EQ(a.reference.tile, b.reference.tile);
    EXPECT_EQ(a.reference.certificateDue, b.reference.certificateDue);
    EXPECT_EQ(a.search, b.search);
    EXPECT_EQ(a.final, b.final);
    // Element by element: Qt's own == of two empty lists of words hands memcmp a null pointer.
    EXPECT_TRUE(std::equal(a.calibref.begin(), a.calibref.end(), b.calibref.begin(), b.calibref.end()));
    EXPECT_EQ(a.grid, b.grid);
    EXPECT_EQ(a.tableChecksum, b.tableChecksum);
    EXPECT_EQ(a.framesEchoed, b.framesEchoed);
}

TEST(CalibrationRecord, EveryKindComesBackFromItsLineAsItWent) {
    for (const CalibrationRecord& r :
         {Reference(), Table(RecordKind::OtherSystem), Table(RecordKind::Factory)}) {
        SCOPED_TRACE(KindName(r.kind).toStdString());
        const QByteArray line = Line(r);
        EXPECT_FALSE(line.contains('\n')) << "one record, one line";
        const std::optional<CalibrationRecord> back = FromLine(line);
        ASSERT_TRUE(back.has_value()) << line.toStdString();
        ExpectSame(*back, r);
    }
    // A reference run that ended before its final measurement has none.
    CalibrationRecord early = Reference();
    early.final.reset();
    early.calibref.clear();
    early.outcome = RecordOutcome::Failed;
    early.reason = QStringLiteral("no data frame came in step 3");
    const std::optional<CalibrationRecord> back = FromLine(Line(early));
    ASSERT_TRUE(back.has_value());
    ExpectSame(*back, early);
}

TEST(CalibrationRecord, WhatIsNoRecordIsRefused) {
    const QByteArray good = Line(Reference());
    const QByteArray lines[] = {
        good.left(good.size() / 2), // torn by a crash
        "",
        "[1, 2, 3]",
        R"({"number": 1})",
        QByteArray(good).replace(R"("number":4)", R"("number":0)"),
        QByteArray(good).replace(R"("number":4)", R"("number":1.5)"),
        QByteArray(good).replace(R"("kind":"reference")", R"("kind":"guess")"),
        QByteArray(good).replace(R"("outcome":"success")", R"("outcome":"fine")"),
        QByteArray(good).replace(R"("time":"2026-03-02T09:15:30+01:00")", R"("time":"soon")"),
        QByteArray(good).replace(R"({"chDir":2560,"chRef":2048,"power":512})",
                                 R"({"chDir":70000,"chRef":2048,"power":512})"),
        QByteArray(good).replace("[751,3755,3004,1,", "[751,-3,3004,1,"),
    };
    for (const QByteArray& line : lines) {
        EXPECT_FALSE(FromLine(line).has_value()) << line.toStdString();
    }
    // The replacements above did hit the line.
    EXPECT_TRUE(good.contains(R"("time":"2026-03-02T09:15:30+01:00")")) << good.toStdString();
    EXPECT_TRUE(good.contains(R"({"chDir":2560,"chRef":2048,"power":512})")) << good.toStdString();
}

// The checksum a maintainer can repeat with any CRC-32 tool over the words high byte
// first: these are the bytes "12345678", and the first words of the identity table.
TEST(CalibrationRecord, TableChecksumIsTheCrc32OfTheWordsAsSent) {
    const std::vector<uint16_t> text = {0x3132, 0x3334, 0x3536, 0x3738};
    EXPECT_EQ(TableChecksum(text), QStringLiteral("9AE0DAAF"));
    const std::vector<uint16_t> identity = {0, 4, 8};
    EXPECT_EQ(TableChecksum(identity), QStringLiteral("B810814D"));
    EXPECT_EQ(TableChecksum({}), QStringLiteral("00000000"));
}

TEST(CalibrationRecord, WarningsNameTheDueDateAChannelAtItsLimitAndAFailure) {
    const CalibrationRecord clean = Reference();
    EXPECT_TRUE(RecordWarnings(clean).isEmpty()) << RecordWarnings(clean).join("|").toStdString();

    CalibrationRecord late = Reference();
    late.reference.certificateDue = QDate(2026, 3, 1); // the day before
    ASSERT_EQ(RecordWarnings(late).size(), 1);
    EXPECT_TRUE(RecordWarnings(late)[0].contains("past its due date (2026-03-01)"));
    late.reference.certificateDue = QDate(2026, 3, 2); // due that very day: still good
    EXPECT_TRUE(RecordWarnings(late).isEmpty());

    CalibrationRecord saturated = Reference();
    saturated.search[1].chDir = channelLimit;
    saturated.final->chRef = channelLimit;
    const QStringList w = RecordWarnings(saturated);
    ASSERT_EQ(w.size(), 2) << w.join("|").toStdString();
    EXPECT_TRUE(w[0].contains("in step 2 (power 768")) << w[0].toStdString();
    EXPECT_TRUE(w[1].contains("in the final measurement")) << w[1].toStdString();

    const CalibrationRecord failed = Table(RecordKind::OtherSystem);
    ASSERT_EQ(RecordWarnings(failed).size(), 1);
    EXPECT_TRUE(RecordWarnings(failed)[0].contains("failed: stopped at frame 15 of 81"));
}

// What a record keeps of the grid gives the very table that was sent: disabled rows,
// rows below -1 and a raw value given twice (the later row wins) included.
TEST(CalibrationRecord, TheGridsRowsGiveTheSameTableAgain) {
    Grid grid = DefaultGrid();
    grid[1] = {100.0, 110.0};
    grid[2] = {-2.0, 30.0};   // not used
    grid[4] = {50.0, 40.0};
    grid[7] = {50.0, 45.0};   // replaces row 5's point
    grid[9] = {1500.4, 1490.0};
    std::vector<uint16_t> sent(biasEntries), again(biasEntries);
    ASSERT_EQ(CalculateCalibrationTable(grid, std::span<uint16_t, biasEntries>(sent.data(), biasEntries)).fault,
              GridFault::None);
    const QList<GridPair> kept = UsedGridPairs(grid);
    EXPECT_EQ(kept.size(), 6);
    const std::optional<Grid> rebuilt = GridFromPairs(kept);
    ASSERT_TRUE(rebuilt.has_value());
    ASSERT_EQ(CalculateCalibrationTable(*rebuilt, std::span<uint16_t, biasEntries>(again.data(), biasEntries)).fault,
              GridFault::None);
    EXPECT_EQ(again, sent);
    EXPECT_EQ(again[500], 450);

    // The certificate's table check: the record's checksum matches, a changed one does not.
    std::vector<uint16_t> words(tableWords);
    ReduceCalibrationTable(std::span<const uint16_t, biasEntries>(sent.data(), biasEntries),
                           std::span<uint16_t, tableWords>(words.data(), tableWords));
    CalibrationRecord r = Table(RecordKind::OtherSystem);
    r.outcome = RecordOutcome::Success;
    r.reason.clear();
    r.grid = kept;
    r.tableChecksum = TableChecksum(words);
    EXPECT_TRUE(CertificateWarnings(r).isEmpty()) << CertificateWarnings(r).join("|").toStdString();
    r.tableChecksum = QStringLiteral("00000000");
    ASSERT_EQ(CertificateWarnings(r).size(), 1);
    EXPECT_TRUE(CertificateWarnings(r)[0].contains("does not give the table's checksum"));

    EXPECT_FALSE(GridFromPairs({{0.0, 0.0}}).has_value());
}

} // namespace
