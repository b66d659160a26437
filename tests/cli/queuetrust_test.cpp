// The queue directory trusted only as far as it is the user's own: one queue at a time,
// a directory another user owns or may write refused, no link in it followed, no file in
// it of another user or that others may write taken; segment numbers past twelve digits,
// a smaller capacity applied to what an earlier run left, frames after the zeros of a
// power cut kept, and the real reason when the disk fills up in the middle of a frame.

#include "cli/diskqueue.h"
#include "tests/cli/queuerecords.h"
#include "tests/filemode.h"
#include "tests/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// Named: the tests of this folder are compiled together.
namespace queuetrust {

using queuetest::Drain;
using queuetest::Record;
using queuetest::Records;

QByteArray Lines(int from, int to) {
    QByteArray bytes;
    for (const QByteArray& r : Records(from, to)) {
        bytes += r + '\n';
    }
    return bytes;
}

class QueueTrustTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // A file as the user would leave it: theirs, for them alone, whatever the umask.
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    void Push(cli::DiskQueue& queue, int from, int to) {
        QString why;
        for (int i = from; i <= to; ++i) {
            ASSERT_TRUE(queue.Push(Record(i), &why)) << why.toStdString();
        }
    }
    QTemporaryDir dir;
    QString error;
    QStringList notes;
};

TEST_F(QueueTrustTest, OneQueueAtATimeAndTheDirectoryFreeAgainAfterClose) {
    const QString queueDir = Path("queue");
    cli::DiskQueue first(queueDir, 100, 4);
    ASSERT_TRUE(first.Open(&error, &notes)) << error.toStdString();
    Push(first, 1, 3);

    cli::DiskQueue second(queueDir, 100, 4);
    EXPECT_FALSE(second.Open(&error, &notes));
    EXPECT_EQ(second.OpenResult(), cli::QueueDirectory::Opened::Busy);
    EXPECT_TRUE(second.Refused());
    EXPECT_TRUE(error.contains("in use by another publisher")) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::number(::getpid()))) << "names who holds it";
    QString why;
    EXPECT_FALSE(second.Push(Record(99), &why)) << "a refused queue takes nothing";
    // The holder is not disturbed: its segment neither cut nor mixed.
    Push(first, 4, 5);
    EXPECT_EQ(Drain(first), Records(1, 5));
    first.Close();

    cli::DiskQueue third(queueDir, 100, 4);
    EXPECT_TRUE(third.Open(&error, &notes)) << error.toStdString();
}

TEST_F(QueueTrustTest, ADirectoryOfAnotherUserOrOneOthersMayWriteIsRefused) {
    const QString open = Path("open");
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    // As root a directory given to nobody; as a user the root directory, root's own.
    QString foreign = QStringLiteral("/");
    if (::geteuid() == 0) {
        foreign = Path("foreign");
        ASSERT_TRUE(QDir().mkpath(foreign));
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    }
    const struct {
        QString directory;
        const char* reason;
    } cases[] = {{open, "may be written by other users (mode 0777)"},
                 {foreign, "belongs to another user"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory.toStdString());
        cli::DiskQueue queue(c.directory, 100, 4);
        EXPECT_FALSE(queue.Open(&error, &notes));
        EXPECT_EQ(queue.OpenResult(), cli::QueueDirectory::Opened::Untrusted);
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
    EXPECT_FALSE(QFile::exists(open + "/lock")) << "nothing is written in it";

    // One the queue makes is the user's alone, whatever the umask.
    const mode_t saved = ::umask(0);
    cli::DiskQueue fresh(Path("fresh/queue"), 100, 4);
    const bool opened = fresh.Open(&error, &notes);
    Push(fresh, 1, 1);
    ::umask(saved);
    ASSERT_TRUE(opened) << error.toStdString();
    EXPECT_EQ(testfs::FileMode(Path("fresh/queue")), 0700);
    EXPECT_EQ(testfs::FileMode(Path("fresh/queue/000000000001.q")), 0600);
}

// What another hand left in the directory is never read or written through: a link as a
// segment, as the next segment or as the saved position, a FIFO, a file others may write.
TEST_F(QueueTrustTest, LinksFifosAndFilesOthersMayWriteAreNeverFollowedNorPublished) {
    const QString secret = Path("secret");
    Write(secret, "{\"password\":\"root-only\"}\n");
    const QString queueDir = Path("queue");
    {
        cli::DiskQueue leave(queueDir, 100, 2);
        ASSERT_TRUE(leave.Open(&error, &notes));
        Push(leave, 1, 4); // segments 1 and 2
    }
    ASSERT_EQ(QFile::remove(queueDir + "/000000000001.q"), true);
    ASSERT_TRUE(QFile::link(secret, queueDir + "/000000000001.q"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(queueDir + "/000000000005.q").constData(), 0600), 0);
    Write(queueDir + "/000000000007.q", Lines(9, 9));
    ASSERT_EQ(::chmod(QFile::encodeName(queueDir + "/000000000007.q").constData(), 0666), 0);
    ASSERT_TRUE(QFile::link(secret, queueDir + "/head"));

    cli::DiskQueue queue(queueDir, 100, 2);
    ASSERT_TRUE(queue.Open(&error, &notes)) << error.toStdString();
    // Planted while the queue runs, as the name of the next segment it begins.
    ASSERT_TRUE(QFile::link(secret, queueDir + "/000000000008.q"));
    const QString all = notes.join('\n');
    EXPECT_TRUE(all.contains("000000000001.q cannot be read (a symbolic link)")) << all.toStdString();
    EXPECT_TRUE(all.contains("000000000005.q cannot be read (not a file)")) << all.toStdString();
    EXPECT_TRUE(all.contains("000000000007.q cannot be read (others may write to it"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("head cannot be read (a symbolic link)")) << all.toStdString();
    Push(queue, 5, 6);
    queue.Sync();
    EXPECT_EQ(Drain(queue), Records(3, 6)) << "only the queue's own frames go out";
    queue.Close();
    EXPECT_EQ(Read(secret), "{\"password\":\"root-only\"}\n") << "written through a link";
    EXPECT_TRUE(QFileInfo(queueDir + "/000000000008.q").isSymLink()) << "the link is left alone";
    EXPECT_TRUE(QFileInfo(queueDir + "/000000000001.q.unreadable").isSymLink());
}

// Segment numbers go on past twelve digits, in order, also across a reopened queue.
TEST_F(QueueTrustTest, SegmentsPastTwelveDigitsAreFoundAndOrdered) {
    const QString queueDir = Path("queue");
    ASSERT_TRUE(QDir().mkpath(queueDir));
    ASSERT_EQ(::chmod(QFile::encodeName(queueDir).constData(), 0700), 0);
    Write(queueDir + "/999999999998.q", Lines(1, 2));
    Write(queueDir + "/999999999999.q", Lines(3, 4));
    Write(queueDir + "/1000000000000.q", Lines(5, 6));
    Write(queueDir + "/00000000000001.q", Lines(90, 90)); // not a name the queue gives
    {
        cli::DiskQueue queue(queueDir, 100, 2);
        ASSERT_TRUE(queue.Open(&error, &notes)) << error.toStdString();
        EXPECT_EQ(queue.Size(), 6);
        Push(queue, 7, 8);
    }
    EXPECT_TRUE(QFile::exists(queueDir + "/1000000000001.q"));
    cli::DiskQueue again(queueDir, 100, 2);
    ASSERT_TRUE(again.Open(&error, &notes));
    EXPECT_EQ(Drain(again), Records(1, 8));
    EXPECT_TRUE(notes.isEmpty()) << notes.join('\n').toStdString();
}

// A lower --queue-frames is applied to what an earlier run left: the oldest go, counted.
TEST_F(QueueTrustTest, ASmallerCapacityDropsTheOldestOfAnExistingQueue) {
    const QString queueDir = Path("queue");
    {
        cli::DiskQueue queue(queueDir, 1000, 3);
        ASSERT_TRUE(queue.Open(&error, &notes));
        Push(queue, 1, 20);
        QByteArray record;
        for (int i = 0; i < 2 && queue.Peek(&record); ++i) {
            queue.Advance();
            queue.Acknowledge(); // the saved position inside the first segment
        }
    }
    cli::DiskQueue smaller(queueDir, 5, 3);
    QStringList openNotes;
    ASSERT_TRUE(smaller.Open(&error, &openNotes));
    EXPECT_EQ(smaller.Size(), 5);
    EXPECT_EQ(smaller.Dropped(), 13);
    ASSERT_EQ(openNotes.size(), 1);
    EXPECT_TRUE(openNotes.first().contains("held 18 frames, more than --queue-frames 5"))
        << openNotes.first().toStdString();
    smaller.Close();
    cli::DiskQueue again(queueDir, 5, 3);
    ASSERT_TRUE(again.Open(&error, &notes));
    EXPECT_EQ(Drain(again), Records(16, 20)) << "the drop was kept on disk";
}

// Zeros a power cut left in a segment lose the line they fall in, never the ones after.
TEST_F(QueueTrustTest, FramesAfterTheZerosOfAPowerCutAreKeptAlsoAfterAReopen) {
    const QString queueDir = Path("queue");
    ASSERT_TRUE(QDir().mkpath(queueDir));
    ASSERT_EQ(::chmod(QFile::encodeName(queueDir).constData(), 0700), 0);
    Write(queueDir + "/000000000001.q", Lines(1, 2) + QByteArray(7, '\0') + "\"seq\":3}\n" +
                                            Lines(4, 5) + QByteArray("{\"s") + '\0' + "q\":6}\n" + Lines(7, 8));
    {
        cli::DiskQueue queue(queueDir, 100, 100);
        QStringList openNotes;
        ASSERT_TRUE(queue.Open(&error, &openNotes));
        ASSERT_EQ(openNotes.size(), 1);
        EXPECT_TRUE(openNotes.first().contains("2 frames torn")) << openNotes.first().toStdString();
        EXPECT_EQ(queue.Size(), 6);
        QByteArray record;
        QList<QByteArray> taken;
        for (int i = 0; i < 3 && queue.Peek(&record); ++i) {
            taken << record;
            queue.Advance();
            queue.Acknowledge();
        }
        EXPECT_EQ(taken, Records(1, 2) + Records(4, 4));
    } // the saved position lies after the first torn line
    cli::DiskQueue again(queueDir, 100, 100);
    ASSERT_TRUE(again.Open(&error, &notes));
    EXPECT_EQ(Drain(again), Records(5, 5) + Records(7, 8));
}

// A disk that fills up in the middle of a frame: the system's reason, and the frame cut
// back out of the segment.
TEST_F(QueueTrustTest, ADiskFullInTheMiddleOfAFrameGivesTheSystemsReason) {
    cli::DiskQueue queue(Path("queue"), 100, 100);
    ASSERT_TRUE(queue.Open(&error, &notes));
    Push(queue, 1, 2);
    const qint64 used = QFileInfo(Path("queue/000000000001.q")).size();
    QString why;
    {
        const testfs::FullDisk full(static_cast<uint64_t>(used + 4));
        EXPECT_FALSE(queue.Push(Record(3), &why));
    }
    EXPECT_TRUE(why.contains("File too large") || why.contains("No space")) << why.toStdString();
    EXPECT_FALSE(why.contains("Unknown error")) << why.toStdString();
    Push(queue, 4, 4);
    EXPECT_EQ(Drain(queue), Records(1, 2) + Records(4, 4));
}

} // namespace queuetrust
