// The queue of frames waiting for the broker: order kept across segments and across a
// reopened queue, the oldest dropped and counted when full, a record cut off by a crash
// never handed out, a saved position that does not fit not trusted.

#include "cli/diskqueue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Record(int i) {
    return "{\"seq\":" + QByteArray::number(i) + "}";
}

// Takes every record out, oldest first.
QList<QByteArray> Drain(cli::DiskQueue& queue) {
    QList<QByteArray> taken;
    QByteArray record;
    while (queue.Front(&record)) {
        taken << record;
        queue.Pop();
    }
    return taken;
}

QList<QByteArray> Records(int from, int to) {
    QList<QByteArray> list;
    for (int i = from; i <= to; ++i) {
        list << Record(i);
    }
    return list;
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
    QStringList Segments() const { return QDir(dir.path()).entryList({"*.q"}, QDir::Files); }
    QTemporaryDir dir;
    QString error;
};

TEST_F(DiskQueueTest, KeepsOrderAcrossSegmentsWhilePushAndPopInterleave) {
    cli::DiskQueue queue(dir.path(), 1000, 3);
    ASSERT_TRUE(queue.Open(&error)) << error.toStdString();
    Push(queue, 1, 5);
    QList<QByteArray> taken;
    QByteArray record;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(queue.Front(&record));
        taken << record;
        queue.Pop();
    }
    Push(queue, 6, 11);
    EXPECT_EQ(queue.Size(), 7);
    taken += Drain(queue);
    EXPECT_EQ(taken, Records(1, 11));
    EXPECT_EQ(queue.Size(), 0);
    EXPECT_EQ(queue.Dropped(), 0);
    EXPECT_LE(Segments().size(), 1) << "emptied segments stay on disk";
    queue.Close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList())
        << "an empty queue leaves files";
}

TEST_F(DiskQueueTest, WhenFullTheOldestAreDroppedAndCounted) {
    cli::DiskQueue queue(dir.path(), 4, 3);
    ASSERT_TRUE(queue.Open(&error));
    Push(queue, 1, 10);
    EXPECT_EQ(queue.Size(), 4);
    EXPECT_EQ(queue.Dropped(), 6);
    EXPECT_EQ(Drain(queue), Records(7, 10));
}

TEST_F(DiskQueueTest, AReopenedQueueGoesOnWhereTheLastOneStopped) {
    {
        cli::DiskQueue queue(dir.path(), 1000, 4);
        ASSERT_TRUE(queue.Open(&error));
        Push(queue, 1, 10);
        QByteArray record;
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(queue.Front(&record));
            queue.Pop();
        }
    } // closed: where reading stands is kept
    cli::DiskQueue again(dir.path(), 1000, 4);
    ASSERT_TRUE(again.Open(&error)) << error.toStdString();
    EXPECT_EQ(again.Size(), 4);
    Push(again, 11, 12);
    EXPECT_EQ(Drain(again), Records(7, 12));
}

TEST_F(DiskQueueTest, ARecordCutOffByACrashIsNeverHandedOut) {
    {
        cli::DiskQueue queue(dir.path(), 1000, 100);
        ASSERT_TRUE(queue.Open(&error));
        Push(queue, 1, 3);
    }
    const QStringList segments = Segments();
    ASSERT_EQ(segments.size(), 1);
    QFile file(QDir(dir.path()).filePath(segments.first()));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("{\"seq\":4"); // the crash came in the middle of the line
    file.close();

    cli::DiskQueue again(dir.path(), 1000, 100);
    ASSERT_TRUE(again.Open(&error));
    EXPECT_EQ(again.Size(), 3);
    Push(again, 5, 5);
    EXPECT_EQ(Drain(again), (QList<QByteArray>{Record(1), Record(2), Record(3), Record(5)}));
}

// A saved position that does not fit its segment (the head file damaged, or the segment
// changed behind it) is not trusted: reading starts at the segment's beginning, so records
// may come twice but none comes cut or goes missing.
TEST_F(DiskQueueTest, APositionThatDoesNotFitItsSegmentStartsItAfresh) {
    {
        cli::DiskQueue queue(dir.path(), 1000, 100);
        ASSERT_TRUE(queue.Open(&error));
        Push(queue, 1, 4);
        QByteArray record;
        ASSERT_TRUE(queue.Front(&record));
        queue.Pop();
    } // closed with one record taken
    QFile head(QDir(dir.path()).filePath("head"));
    ASSERT_TRUE(head.open(QIODevice::ReadOnly));
    const QList<QByteArray> words = head.readAll().simplified().split(' ');
    head.close();
    ASSERT_EQ(words.size(), 3);
    EXPECT_EQ(words[2], "1");
    ASSERT_TRUE(head.open(QIODevice::WriteOnly | QIODevice::Truncate));
    head.write(words[0] + ' ' + QByteArray::number(words[1].toLongLong() + 3) + " 1\n");
    head.close();

    cli::DiskQueue again(dir.path(), 1000, 100);
    ASSERT_TRUE(again.Open(&error));
    EXPECT_EQ(again.Size(), 4);
    EXPECT_EQ(Drain(again), Records(1, 4));
}

TEST_F(DiskQueueTest, RefusesARecordWithALineFeedAndAnUnusableDirectory) {
    cli::DiskQueue queue(dir.path(), 10);
    ASSERT_TRUE(queue.Open(&error));
    EXPECT_FALSE(queue.Push("a\nb", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(queue.Size(), 0);

    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    cli::DiskQueue blocked(dir.filePath("file/queue"), 10);
    error.clear();
    EXPECT_FALSE(blocked.Open(&error));
    EXPECT_TRUE(error.contains("file/queue")) << error.toStdString();
}

} // namespace
