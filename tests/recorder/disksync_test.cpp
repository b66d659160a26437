// Bounded durability of growing files: a burst of lines costs about one sync per bound, a
// line after the burst still reaches the disk within the bound without another write, and
// a sync the disk refused is reported at the next write instead of taken for success.

#include "recorder/disksync.h"
#include "recorder/linewriter.h"
#include "tests/pipeends.h"
#include "ui/eventwait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

class DiskSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("lines");
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    bool WriteLine(recorder::DiskSync& sync, const QString& byPath = {}) {
        const ssize_t n = ::write(fd, "line\n", 5);
        QString reason;
        return n == 5 && sync.Written(fd, byPath, &reason);
    }

    QTemporaryDir dir;
    QString path;
    int fd = -1;
};

TEST_F(DiskSyncTest, ABurstIsSyncedAtOnceThenOncePerBoundAndTheLastLineWithoutAnotherWrite) {
    recorder::DiskSync sync(1.0);
    QElapsedTimer burst;
    burst.start();
    ASSERT_TRUE(WriteLine(sync));
    EXPECT_EQ(sync.Syncs(), 1) << "the first line after a quiet spell goes at once";
    EXPECT_FALSE(sync.Pending());
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(WriteLine(sync));
    }
    EXPECT_LE(sync.Syncs(), 10) << "a sync for every line";
    if (burst.elapsed() < 900) { // a machine this slow would have synced by the bound
        EXPECT_TRUE(sync.Pending()) << "lines of a burst wait for the bound";
    }
    // Nothing more is written: the timer alone brings the last lines to the disk.
    EXPECT_TRUE(ui::WaitUntil([&] { return !sync.Pending(); }, 10.0));
    const int64_t afterBurst = sync.Syncs();
    EXPECT_GE(afterBurst, 2);
    ASSERT_TRUE(WriteLine(sync));
    QString reason;
    EXPECT_TRUE(sync.Finish(&reason)) << reason.toStdString();
    EXPECT_FALSE(sync.Pending());
}

TEST_F(DiskSyncTest, ADeferredSyncThatFailedIsReportedForItsOwnFileOnly) {
    recorder::DiskSync sync(30.0);
    ASSERT_TRUE(WriteLine(sync)); // synced at once
    ASSERT_TRUE(WriteLine(sync)); // waits, its descriptor kept for the sync
    const int kept = ::dup(fd);
    ::close(fd); // ... which is closed by the time the sync comes
    QString reason;
    EXPECT_FALSE(sync.Finish(&reason));
    EXPECT_TRUE(reason.contains("Bad file descriptor")) << reason.toStdString();
    EXPECT_TRUE(sync.Finish(&reason)) << "reported once";
    fd = kept;

    // A file whose sync fails, then another: the failure is not the other file's.
    const auto open = [this](const char* name) {
        return ::open(QFile::encodeName(dir.filePath(name)).constData(), O_WRONLY | O_CREAT, 0600);
    };
    const int a = open("a");
    ASSERT_EQ(::write(a, "x\n", 2), 2);
    EXPECT_TRUE(sync.Written(a, {}, &reason));
    ::close(a);
    const int b = open("b");
    ASSERT_EQ(::write(b, "x\n", 2), 2);
    EXPECT_TRUE(sync.Written(b, {}, &reason)) << reason.toStdString();
    EXPECT_TRUE(sync.Finish(&reason)) << reason.toStdString();
    ::close(b);

    // A record file removed before its sync came: nothing is left to sync. Its writer has
    // closed it, as the record writer does after every line (Windows removes no file that
    // is open).
    ASSERT_TRUE(WriteLine(sync, path));
    ::close(fd);
    fd = -1;
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(sync.Finish(&reason)) << reason.toStdString();
}

TEST_F(DiskSyncTest, OnlyRegularFilesHaveADiskToReach) {
    int pipeEnds[2];
    ASSERT_TRUE(testfs::MakePipe(pipeEnds));
    EXPECT_FALSE(recorder::IsRegularFile(pipeEnds[1]));
    EXPECT_TRUE(recorder::IsRegularFile(fd));
    // Syncing a pipe is no failure: nothing of it waits for a disk.
    recorder::DiskSync sync;
    QString reason;
    EXPECT_TRUE(sync.Written(pipeEnds[1], {}, &reason)) << reason.toStdString();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST_F(DiskSyncTest, RecordLinesGoThroughTheProgramsSync) {
    const int64_t before = recorder::recordLineSync.Syncs();
    QString reason;
    ASSERT_TRUE(recorder::recordLineSync.Finish(&reason));
    ASSERT_TRUE(recorder::AppendWholeLine(dir.filePath("RecordFile.dat"), "a\r\n", &reason))
        << reason.toStdString();
    ASSERT_TRUE(recorder::AppendWholeLine(dir.filePath("RecordFile.dat"), "b\r\n", &reason));
    EXPECT_TRUE(ui::WaitUntil([] { return !recorder::recordLineSync.Pending(); }, 10.0))
        << "the second line reaches the disk without a third";
    EXPECT_GT(recorder::recordLineSync.Syncs(), before);
}

} // namespace
