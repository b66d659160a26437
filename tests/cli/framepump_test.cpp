// The frame pump between the on-disk queue and the broker connection, with a stand-in
// for the connection: frames go out in order within the window and leave the queue only
// when acknowledged; a new connection hands everything unacknowledged over again, first;
// a queue the disk refuses sends from memory and counts what neither could take.

#include "cli/framepump.h"
#include "tests/fulldisk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

class FramePumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QStringList notes;
        ASSERT_TRUE(queue.Open(&error, &notes));
        // A pipe, not a file: the messages must get through while the disk is full.
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
        readEnd = ends[0];
        messages = ::fdopen(ends[1], "w");
        ASSERT_NE(messages, nullptr);
        pump = std::make_unique<cli::FramePump>(
            queue,
            [this](const QByteArray& payload, QString* why) {
                if (refuse) {
                    *why = "no connection";
                    return -1;
                }
                sent << payload;
                return nextId++;
            },
            messages, 3, 4);
        pump->Connected();
    }
    void TearDown() override {
        std::fclose(messages);
        ::close(readEnd);
    }
    void Add(std::initializer_list<const char*> frames) {
        for (const char* f : frames) {
            pump->Add(f);
        }
    }
    // Acknowledges every frame handed over so far, in order.
    void AcknowledgeAll() {
        while (acknowledgedUpTo + 1 < nextId) {
            pump->Acknowledged(++acknowledgedUpTo);
        }
    }
    QByteArray Messages() {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(readEnd, buffer, sizeof buffer)) > 0) {
            said.append(buffer, n);
        }
        return said;
    }

    QTemporaryDir dir;
    cli::DiskQueue queue{dir.path(), 6};
    QString error;
    FILE* messages = nullptr;
    int readEnd = -1;
    QByteArray said;
    std::unique_ptr<cli::FramePump> pump;
    QList<QByteArray> sent;
    bool refuse = false;
    int nextId = 1;
    int acknowledgedUpTo = 0;
};

TEST_F(FramePumpTest, FramesLeaveTheQueueOnlyWhenAcknowledgedInOrder) {
    Add({"a", "b", "c", "d", "e"});
    EXPECT_EQ(sent, (QList<QByteArray>{"a", "b", "c"})); // a window of 3
    EXPECT_EQ(queue.Size(), 5) << "handed to the connection is not acknowledged";
    pump->Acknowledged(2); // out of order: a still open, nothing leaves
    EXPECT_EQ(sent.size(), 3);
    EXPECT_EQ(queue.Size(), 5);
    pump->Acknowledged(1);
    EXPECT_EQ(sent, (QList<QByteArray>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(pump->Acknowledged(), 2);
    EXPECT_EQ(queue.Size(), 3);
    pump->Acknowledged(42); // not a frame (a status message): ignored
    EXPECT_EQ(pump->Waiting(), 3);
}

TEST_F(FramePumpTest, ANewConnectionHandsEverythingUnacknowledgedOverAgainFirst) {
    Add({"a", "b"});
    pump->Acknowledged(1);
    pump->Lost(); // b was handed over, its acknowledgement never came
    Add({"c", "d"});
    EXPECT_EQ(sent, (QList<QByteArray>{"a", "b"})) << "sent while the broker was away";
    pump->Connected();
    EXPECT_EQ(sent, (QList<QByteArray>{"a", "b", "b", "c", "d"}));
    pump->Acknowledged(1); // an acknowledgement of the old connection's numbering
    AcknowledgeAll();
    EXPECT_EQ(pump->Waiting(), 0);
}

TEST_F(FramePumpTest, AFrameTheConnectionRefusesStaysQueuedAndAFullQueueIsReported) {
    refuse = true;
    Add({"a", "b", "c", "d", "e", "f", "g", "h"});
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(pump->Waiting(), 6); // the queue holds 6: a and b dropped
    EXPECT_EQ(queue.Dropped(), 2);
    EXPECT_TRUE(Messages().contains("broker queue full (6 frames): dropping the oldest frames"))
        << Messages().toStdString();
    refuse = false;
    pump->Connected();
    EXPECT_EQ(sent, (QList<QByteArray>{"c", "d", "e"}));
    EXPECT_TRUE(Messages().contains("2 frames dropped while the broker was away"))
        << Messages().toStdString();
}

TEST_F(FramePumpTest, AQueueTheDiskRefusesSendsFromMemoryAndCountsWhatNeitherTook) {
    Add({"a"});
    {
        const testfs::FullDisk full;
        Add({"b", "c"});
        EXPECT_EQ(sent, (QList<QByteArray>{"a", "b", "c"})) << "straight to the broker";
        AcknowledgeAll();
        EXPECT_EQ(pump->Waiting(), 0);
        pump->Lost();
        Add({"d", "e", "f", "g", "h", "i"}); // 4 fit in memory: d and e go
        EXPECT_EQ(pump->LostFrames(), 2);
        EXPECT_EQ(pump->Waiting(), 4);
    }
    // The disk takes frames again: those in memory go into the queue first, in order.
    Add({"j"});
    EXPECT_EQ(queue.Size(), 5);
    pump->Connected();
    AcknowledgeAll();
    AcknowledgeAll();
    EXPECT_EQ(sent.mid(3), (QList<QByteArray>{"f", "g", "h", "i", "j"}));
    EXPECT_EQ(pump->Unqueued(), 8) << "b to i came while the disk refused them";
    const QByteArray text = Messages();
    EXPECT_EQ(text.count("pelko-cli: the broker queue cannot be written"), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("File too large") || text.contains("No space")) << text.toStdString();
    EXPECT_TRUE(text.contains("frames are being lost")) << text.toStdString();
    EXPECT_TRUE(text.contains("the broker queue is written again")) << text.toStdString();
}

} // namespace
