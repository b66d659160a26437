// The frame pump between the on-disk queue and the broker connection, with a stand-in
// for the connection: frames go out in order within the window, leave it only when
// acknowledged in order, wait while the broker is away, and after a reconnection none
// overtakes the frames the connection resends.

#include "cli/framepump.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class FramePumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(queue.Open(&error));
        messages = std::tmpfile();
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
            messages, 3);
    }
    void TearDown() override { std::fclose(messages); }
    void Add(const char* frame) { ASSERT_TRUE(pump->Add(frame, &error)); }
    QByteArray Messages() {
        std::rewind(messages);
        char buffer[1024] = {};
        const size_t n = std::fread(buffer, 1, sizeof buffer - 1, messages);
        return QByteArray(buffer, static_cast<qsizetype>(n));
    }

    QTemporaryDir dir;
    cli::DiskQueue queue{dir.path(), 4};
    QString error;
    FILE* messages = nullptr;
    std::unique_ptr<cli::FramePump> pump;
    QList<QByteArray> sent;
    bool refuse = false;
    int nextId = 1;
};

TEST_F(FramePumpTest, SendsInOrderWithinTheWindowAndMovesOnAsAcknowledged) {
    for (const char* f : {"a", "b", "c", "d", "e"}) {
        Add(f);
    }
    EXPECT_EQ(sent, (QList<QByteArray>{"a", "b", "c"})); // a window of 3
    EXPECT_EQ(pump->Waiting(), 5);
    pump->Acknowledged(2); // out of order: a still open, nothing leaves
    EXPECT_EQ(sent.size(), 3);
    pump->Acknowledged(1);
    EXPECT_EQ(sent, (QList<QByteArray>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(pump->Acknowledged(), 2);
    pump->Acknowledged(42); // not a frame (a status message): ignored
    EXPECT_EQ(pump->Waiting(), 3);
}

TEST_F(FramePumpTest, AfterAReconnectionNewFramesWaitForTheResentOnes) {
    Add("a");
    Add("b");
    pump->Lost();
    Add("c");
    Add("d");
    EXPECT_EQ(sent, (QList<QByteArray>{"a", "b"})) << "sent while the broker was away";
    pump->Connected(); // the connection resends a and b itself
    EXPECT_EQ(sent.size(), 2) << "c would overtake the resent a and b";
    pump->Acknowledged(1);
    EXPECT_EQ(sent.size(), 2);
    pump->Acknowledged(2);
    EXPECT_EQ(sent, (QList<QByteArray>{"a", "b", "c", "d"}));
}

TEST_F(FramePumpTest, AFrameTheConnectionRefusesStaysQueuedAndAFullQueueIsReported) {
    refuse = true;
    for (const char* f : {"a", "b", "c", "d", "e", "f"}) {
        Add(f);
    }
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(pump->Waiting(), 4); // the queue holds 4: a and b dropped
    EXPECT_EQ(queue.Dropped(), 2);
    EXPECT_TRUE(Messages().contains("broker queue full (4 frames): dropping the oldest frames"))
        << Messages().toStdString();
    refuse = false;
    pump->Connected();
    EXPECT_EQ(sent, (QList<QByteArray>{"c", "d", "e"}));
    EXPECT_TRUE(Messages().contains("2 frames dropped while the broker was away"))
        << Messages().toStdString();
}

} // namespace
