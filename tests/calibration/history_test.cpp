// The calibration history on disk: records appended one a line and numbered, never
// rewritten; a line torn by a crash passed over and never in the next record's way; a
// record the disk cannot take wholly not kept at all.

#include "calibration/calibhistory.h"
#include "tests/fulldisk.h"
#include "tests/qtprint.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace calibration;

CalibrationRecord Made(const QString& identification, RecordOutcome outcome) {
    CalibrationRecord r;
    r.time = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9), Qt::OffsetFromUTC, 7200);
    r.kind = RecordKind::Reference;
    r.identification = identification;
    r.connection = QStringLiteral("TCP/IP 127.0.0.1 port 5000");
    r.search = {{512, 2560, 2048}};
    r.outcome = outcome;
    r.reason = outcome == RecordOutcome::Success ? QString() : QStringLiteral("why");
    return r;
}

class History : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path() const { return HistoryPath(dir.path()); }
    QByteArray Bytes() const {
        QFile f(Path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void AppendBytes(const QByteArray& bytes) const {
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    int Append(const QString& identification, RecordOutcome outcome = RecordOutcome::Success) {
        CalibrationRecord r = Made(identification, outcome);
        QString reason;
        EXPECT_TRUE(AppendRecord(Path(), r, &reason)) << reason.toStdString();
        return r.number;
    }
    QStringList Identifications() const {
        QStringList ids;
        for (const CalibrationRecord& r : ReadHistory(Path()).records) {
            ids << QStringLiteral("%1:%2").arg(r.number).arg(r.identification);
        }
        return ids;
    }

    QTemporaryDir dir;
};

TEST_F(History, RecordsAreAppendedOneALineAndNumberedInTurn) {
    EXPECT_TRUE(ReadHistory(Path()).records.isEmpty()) << "no file: an empty history";
    EXPECT_TRUE(ReadHistory(Path()).error.isEmpty());
    EXPECT_EQ(Append("A"), 1);
    const QByteArray first = Bytes();
    EXPECT_EQ(Append("B", RecordOutcome::Refused), 2);
    EXPECT_EQ(Append("C", RecordOutcome::Failed), 3);
    // Never rewritten: what was there stays byte for byte at the front.
    EXPECT_TRUE(Bytes().startsWith(first));
    EXPECT_EQ(Bytes().count('\n'), 3);
    EXPECT_EQ(Identifications(), QStringList({"1:A", "2:B", "3:C"}));
    const HistoryRead read = ReadHistory(Path());
    EXPECT_EQ(read.skippedLines, 0);
    ASSERT_NE(FindRecord(read, 2), nullptr);
    EXPECT_EQ(FindRecord(read, 2)->outcome, RecordOutcome::Refused);
    EXPECT_EQ(FindRecord(read, 4), nullptr);
}

// A crash in the middle of a write leaves the start of a line without its end: reading
// passes over it, and the next record starts on a line of its own with the next number.
TEST_F(History, ATornLastLineIsPassedOverAndTheNextRecordStandsAlone) {
    Append("A");
    const QByteArray whole = Bytes();
    AppendBytes(whole.left(whole.size() / 2)); // the crash
    EXPECT_EQ(ReadHistory(Path()).skippedLines, 1);
    EXPECT_EQ(Identifications(), QStringList({"1:A"}));

    EXPECT_EQ(Append("B"), 2);
    const HistoryRead read = ReadHistory(Path());
    EXPECT_EQ(Identifications(), QStringList({"1:A", "2:B"}));
    EXPECT_EQ(read.skippedLines, 1) << "the torn line stays, as a line of its own";
    EXPECT_TRUE(Bytes().endsWith('\n'));

    // Lines of another program and empty lines are passed over as well.
    AppendBytes("\n\nnot a record\n");
    EXPECT_EQ(Append("C"), 3);
    EXPECT_EQ(ReadHistory(Path()).skippedLines, 2);
    EXPECT_EQ(Identifications(), QStringList({"1:A", "2:B", "3:C"}));
}

// The disk fills up: with no room at all, and with room for part of the record only. The
// record is not kept, the reason is the system's, the history is as it was; once there
// is room the next record follows with the next number.
TEST_F(History, ARecordTheDiskCannotTakeWhollyIsNotKeptAtAll) {
    Append("A");
    const QByteArray before = Bytes();
    for (const qint64 room : {qint64(0), before.size() + 20}) {
        SCOPED_TRACE(room);
        CalibrationRecord r = Made("B", RecordOutcome::Success);
        QString reason;
        {
            const testfs::FullDisk full(static_cast<uint64_t>(room));
            EXPECT_FALSE(AppendRecord(Path(), r, &reason));
        }
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(ReadHistory(Path()).skippedLines, 0);
    }
    EXPECT_EQ(Append("B"), 2);
    EXPECT_EQ(Identifications(), QStringList({"1:A", "2:B"}));
}

TEST_F(History, AHistoryThatCannotBeReadSaysWhyAndTakesNoRecord) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(historyFileName))); // a directory in its place
    const HistoryRead read = ReadHistory(Path());
    EXPECT_FALSE(read.error.isEmpty());
    CalibrationRecord r = Made("A", RecordOutcome::Success);
    QString reason;
    EXPECT_FALSE(AppendRecord(Path(), r, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace
