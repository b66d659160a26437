// The queue of frames waiting for the broker: a record leaves only when acknowledged, in
// order across segments and across a reopened queue (also one copied at the moment of a
// crash), the oldest dropped and counted when full; a saved position that does not fit or
// a segment that cannot be read is repaired or set aside with a note, and never wedges it.

#include "cli/diskqueue.h"
#include "recorder/disksync.h"
#include "tests/cli/queuerecords.h"
#include "tests/fulldisk.h"
#include "ui/eventwait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using queuetest::Drain;
using queuetest::Record;
using queuetest::Records;

// Hands out up to n records (all with n < 0) without acknowledging them.
QList<QByteArray> HandOut(cli::DiskQueue& queue, int n = -1) {
    QList<QByteArray> handed;
    QByteArray record;
    while (n-- != 0 && queue.Peek(&record)) {
        handed << record;
        queue.Advance();
    }
    return handed;
}

void Acknowledge(cli::DiskQueue& queue, int n) {
    for (int i = 0; i < n; ++i) {
        queue.Acknowledge();
    }
}

class DiskQueueTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void Push(cli::DiskQueue& queue, int from, int to) {
        QString why;
        for (int i = from; i <= to; ++i) {
            ASSERT_TRUE(queue.Push(Record(i), &why)) << why.toStdString();
        }
    }
    // A queue directory as a run that ended leaves it: records from..to, none taken.
    void Leave(const QString& directory, int64_t segmentRecords, int from, int to) {
        cli::DiskQueue queue(directory, 1000, segmentRecords);
        ASSERT_TRUE(queue.Open(&error, &notes));
        Push(queue, from, to);
    }
    static void WriteInto(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
        QFile file(path);
        ASSERT_TRUE(file.open(mode)) << path.toStdString();
        file.write(bytes);
    }
    QStringList Segments(const QString& in = {}) const {
        return QDir(in.isEmpty() ? dir.path() : in).entryList({"*.q"}, QDir::Files, QDir::Name);
    }
    QString SegmentPath(int index) const { return dir.filePath(Segments().value(index)); }
    // The directory as a power cut would leave it after everything synced so far.
    QString CopyAsAtACrash(const char* name) {
        const QString copy = dir.filePath(name);
        QDir().mkpath(copy);
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) {
            QFile::copy(dir.filePath(f), QDir(copy).filePath(f));
        }
        return copy;
    }
    QTemporaryDir dir;
    QString error;
    QStringList notes;
};

TEST_F(DiskQueueTest, ARecordLeavesOnlyWhenAcknowledgedAndASegmentOnlyWhenAllOfItIs) {
    cli::DiskQueue queue(dir.path(), 1000, 3);
    ASSERT_TRUE(queue.Open(&error, &notes)) << error.toStdString();
    Push(queue, 1, 5);
    EXPECT_EQ(HandOut(queue, 4), Records(1, 4));
    EXPECT_EQ(queue.Size(), 5) << "handed out is not acknowledged";
    EXPECT_EQ(queue.Unsent(), 1);
    Acknowledge(queue, 2);
    EXPECT_EQ(Segments().size(), 2) << "a segment went with a record of it unacknowledged";
    Acknowledge(queue, 1);
    EXPECT_EQ(Segments().size(), 1) << "a wholly acknowledged segment stays";
    // A new connection: what was handed out and not acknowledged goes again, first.
    queue.Rewind();
    Push(queue, 6, 11);
    EXPECT_EQ(Drain(queue), Records(4, 11));
    EXPECT_EQ(queue.Size(), 0);
    EXPECT_EQ(queue.Dropped(), 0);
    queue.Close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList())
        << "an empty queue leaves files";
    EXPECT_TRUE(notes.isEmpty()) << notes.join('\n').toStdString();
}

TEST_F(DiskQueueTest, AReopenedQueueSendsEveryUnacknowledgedRecordFirstAfterACloseOrACrash) {
    QString synced, stale;
    {
        cli::DiskQueue queue(dir.path(), 1000, 4);
        ASSERT_TRUE(queue.Open(&error, &notes));
        Push(queue, 1, 10);
        EXPECT_EQ(HandOut(queue), Records(1, 10));
        Acknowledge(queue, 6);
        queue.Sync();
        synced = CopyAsAtACrash("synced");
        Acknowledge(queue, 1); // not saved before the "crash" below
        stale = CopyAsAtACrash("stale");
    } // closed: the position after 7 acknowledged records is kept
    // After a crash a record acknowledged since the last sync comes again.
    const struct {
        const char* what;
        QString directory;
        int first;
    } cases[] = {{"closed", dir.path(), 8},
                 {"crash after a sync", synced, 7},
                 {"crash before the next sync", stale, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cli::DiskQueue again(c.directory, 1000, 4);
        QStringList openNotes;
        ASSERT_TRUE(again.Open(&error, &openNotes)) << error.toStdString();
        EXPECT_TRUE(openNotes.isEmpty()) << openNotes.join('\n').toStdString();
        EXPECT_EQ(again.Size(), 10 - c.first + 1);
        Push(again, 11, 12);
        EXPECT_EQ(Drain(again), Records(c.first, 12));
    }
}

TEST_F(DiskQueueTest, WhenFullTheOldestAreDroppedAndCountedHandedOutOrNot) {
    cli::DiskQueue queue(dir.path(), 4, 3);
    ASSERT_TRUE(queue.Open(&error, &notes));
    Push(queue, 1, 3);
    EXPECT_EQ(HandOut(queue, 2), Records(1, 2));
    Push(queue, 4, 10);
    EXPECT_EQ(queue.Size(), 4);
    EXPECT_EQ(queue.Dropped(), 6);
    EXPECT_EQ(queue.HeadIndex(), 6);
    EXPECT_EQ(Drain(queue), Records(7, 10));
}

TEST_F(DiskQueueTest, ASavedPositionThatDoesNotFitIsRepairedWithANoteAndNothingSkipped) {
    // Segments of 4 records "{"seq":N}\n", 10 bytes each up to 9, then 11.
    const struct {
        const char* what;
        QByteArray head;
        int first;        // the first record handed out
        const char* note; // empty: none expected
    } cases[] = {
        {"fits", "1 20 2", 3, ""},
        {"inside a record", "1 23 2", 3, "does not fit"},
        {"count disagrees", "1 20 3", 3, "does not fit"},
        {"past the end", "1 4000 4", 1, "past the end"},
        {"negative", "1 -5 1", 1, "past the end"},
        {"not numbers", "seg ment", 1, "cannot be read"},
        {"a segment not there", "9 0 0", 1, "not there"},
        {"an acknowledged segment", "0 10 1", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir d;
        Leave(d.path(), 4, 1, 6);
        WriteInto(QDir(d.path()).filePath("head"), c.head + '\n', QIODevice::WriteOnly);
        cli::DiskQueue again(d.path(), 1000, 4);
        QStringList openNotes;
        ASSERT_TRUE(again.Open(&error, &openNotes));
        if (*c.note == '\0') {
            EXPECT_TRUE(openNotes.isEmpty()) << openNotes.join('\n').toStdString();
        } else {
            ASSERT_EQ(openNotes.size(), 1);
            EXPECT_TRUE(openNotes.first().contains(c.note)) << openNotes.first().toStdString();
        }
        EXPECT_EQ(again.Size(), 6 - c.first + 1) << "a wedged queue miscounts";
        EXPECT_EQ(Drain(again), Records(c.first, 6));
        QString why;
        ASSERT_TRUE(again.Push(Record(7), &why));
        EXPECT_EQ(Drain(again), Records(7, 7)) << "the queue goes on after the repair";
        EXPECT_EQ(again.Dropped(), 0);
    }
}

TEST_F(DiskQueueTest, ASegmentThatCannotBeReadIsSetAsideNeverDeletedAndTheOthersGoOn) {
    Leave(dir.path(), 2, 1, 8);
    ASSERT_EQ(Segments().size(), 4);
    // Found unreadable when the queue is opened: a directory where segment 2 was.
    const QString second = SegmentPath(1);
    ASSERT_TRUE(QFile::remove(second));
    ASSERT_TRUE(QDir().mkpath(second));
    cli::DiskQueue queue(dir.path(), 1000, 2);
    ASSERT_TRUE(queue.Open(&error, &notes));
    ASSERT_EQ(notes.size(), 1) << notes.join('\n').toStdString();
    EXPECT_TRUE(notes.first().contains("cannot be read")) << notes.first().toStdString();
    EXPECT_TRUE(QFileInfo(second + ".unreadable").isDir()) << "set aside under another name";
    EXPECT_EQ(queue.Size(), 6);
    // Found unreadable while the queue runs: the fourth segment, before it is read.
    EXPECT_EQ(HandOut(queue, 3), Records(1, 2) + Records(5, 5));
    const QString fourth = dir.filePath("000000000004.q");
    ASSERT_TRUE(QFile::remove(fourth));
    ASSERT_TRUE(QDir().mkpath(fourth));
    Push(queue, 9, 10);
    EXPECT_EQ(HandOut(queue), Records(6, 6) + Records(9, 10));
    EXPECT_EQ(queue.Unreadable(), 2);
    const QStringList later = queue.TakeNotes();
    ASSERT_EQ(later.size(), 1);
    EXPECT_TRUE(later.first().contains("2 frames in it are lost")) << later.first().toStdString();
    Acknowledge(queue, 6);
    EXPECT_EQ(queue.Size(), 0) << "the lost frames are not waited for";
    EXPECT_TRUE(QFileInfo(fourth + ".unreadable").isDir());
}

TEST_F(DiskQueueTest, ARecordCutOffOrZeroedByACrashIsNeverHandedOut) {
    const struct {
        const char* what;
        QByteArray tail;
    } cases[] = {{"cut in the middle", "{\"seq\":4"},
                 {"zeros of a power cut", QByteArray(64, '\0')},
                 {"zeros then a line", QByteArray("{\"se") + QByteArray(3, '\0') + "q\":4}\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir d;
        Leave(d.path(), 100, 1, 3);
        WriteInto(QDir(d.path()).filePath("000000000001.q"), c.tail, QIODevice::Append);
        cli::DiskQueue again(d.path(), 1000, 100);
        QStringList openNotes;
        ASSERT_TRUE(again.Open(&error, &openNotes));
        EXPECT_EQ(openNotes.size(), 1);
        EXPECT_EQ(again.Size(), 3);
        QString why;
        ASSERT_TRUE(again.Push(Record(5), &why));
        EXPECT_EQ(Drain(again), Records(1, 3) + Records(5, 5));
    }
}

// As a publisher runs: each frame is queued and sent before the next one comes, so the
// segment is read up to its end again and again while it is still written.
TEST_F(DiskQueueTest, RecordsAppendedAfterTheReaderReachedTheEndAreReadToo) {
    cli::DiskQueue queue(dir.path(), 1000, 100);
    ASSERT_TRUE(queue.Open(&error, &notes));
    QList<QByteArray> taken;
    for (int i = 1; i <= 5; ++i) {
        Push(queue, i, i);
        taken += Drain(queue);
    }
    EXPECT_EQ(taken, Records(1, 5));
    EXPECT_EQ(queue.TakeNotes(), QStringList()) << "no segment was set aside";
}

TEST_F(DiskQueueTest, AFullDiskRefusesARecordWithTheSystemsReasonAndTakesTheNextOnes) {
    SKIP_WITHOUT_FULL_DISK();
    cli::DiskQueue queue(dir.path(), 1000, 2);
    ASSERT_TRUE(queue.Open(&error, &notes));
    Push(queue, 1, 3);
    {
        const testfs::FullDisk full;
        QString why;
        EXPECT_FALSE(queue.Push(Record(4), &why));
        EXPECT_TRUE(why.contains("File too large") || why.contains("No space"))
            << why.toStdString();
        EXPECT_FALSE(queue.Push(Record(5), &why)) << "a new segment on a full disk";
    }
    EXPECT_EQ(queue.Size(), 3);
    Push(queue, 6, 7);
    EXPECT_EQ(Drain(queue), Records(1, 3) + Records(6, 7));
}

// A power cut loses at most the last second: a record after a quiet spell reaches the
// disk at once, those of a burst together within the bound, the last ones at Close.
TEST_F(DiskQueueTest, AppendedRecordsReachTheDiskWithinTheBoundAndAtClose) {
    cli::DiskQueue queue(dir.path(), 1000, 100);
    ASSERT_TRUE(queue.Open(&error, &notes));
    Push(queue, 1, 1);
    EXPECT_EQ(queue.DiskSyncs(), 1) << "the first record waits for nothing";
    QElapsedTimer burst;
    burst.start();
    Push(queue, 2, 50);
    // A machine stalled for the bound within the burst syncs by the bound, rightly.
    if (burst.elapsed() < 900) {
        EXPECT_EQ(queue.DiskSyncs(), 1) << "a burst is not synced record by record";
    }
    EXPECT_LE(queue.DiskSyncs(), 2 + burst.elapsed() / 1000) << "a sync for every record";
    const int64_t duringBurst = queue.DiskSyncs();
    ASSERT_TRUE(ui::WaitUntil([&] { return queue.DiskSyncs() == duringBurst + 1; },
                              10 * recorder::syncBoundSeconds))
        << "the burst never reached the disk";
    QElapsedTimer sinceSync;
    sinceSync.start();
    Push(queue, 51, 51); // within the bound of the last sync: it waits
    if (sinceSync.elapsed() < 900) {
        EXPECT_EQ(queue.DiskSyncs(), duringBurst + 1) << "a record within the bound waits";
    }
    queue.Close();
    EXPECT_EQ(queue.DiskSyncs(), duringBurst + 2) << "the last record is synced at the close";
}

TEST_F(DiskQueueTest, RefusesARecordWithALineFeedAndAnUnusableDirectory) {
    cli::DiskQueue queue(dir.path(), 10);
    ASSERT_TRUE(queue.Open(&error, &notes));
    EXPECT_FALSE(queue.Push("a\nb", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(queue.Size(), 0);

    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    cli::DiskQueue blocked(dir.filePath("file/queue"), 10);
    error.clear();
    EXPECT_FALSE(blocked.Open(&error, &notes));
    EXPECT_TRUE(error.contains("file/queue")) << error.toStdString();
    QString why;
    EXPECT_FALSE(blocked.Push(Record(1), &why));
    EXPECT_EQ(why, error) << "a queue that could not open says why at every push";
}

} // namespace
