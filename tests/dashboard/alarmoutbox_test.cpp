// What the overview publishes waits for the broker: handed over in order within a window,
// kept until acknowledged, sent again after a lost connection, a sensor's newest state in
// the place of an older one still waiting, and dropped (counted) only beyond its bound.

#include "dashboard/alarmoutbox.h"

#include <gtest/gtest.h>

#include <map>

// A namespace of its own: the area's files are compiled together in unity batches.
namespace outboxtest {

// The connection as the outbox sees it: every hand-over recorded, an id for each, or a
// refusal while `refuse` is set.
struct FakeConnection {
    dashboard::AlarmOutbox::Publish Publish() {
        return [this](const QByteArray& topic, const QByteArray& payload, bool, QString* why) {
            if (refuse) {
                *why = QStringLiteral("not connected");
                return -1;
            }
            handed.push_back(topic + ' ' + payload);
            ids[++lastId] = handed.back();
            return lastId;
        };
    }
    // Acknowledges the oldest n messages not yet acknowledged.
    void Ack(dashboard::AlarmOutbox& outbox, int n) {
        for (int i = 0; i < n && !ids.empty(); ++i) {
            const int id = ids.begin()->first;
            ids.erase(ids.begin());
            outbox.Acknowledged(id);
        }
    }
    std::vector<QByteArray> handed;
    std::map<int, QByteArray> ids;
    int lastId = 0;
    bool refuse = false;
};

dashboard::OutgoingMessage Alarm(int n) {
    return {"pelko/a/alarm", QByteArray::number(n), false};
}
dashboard::OutgoingMessage State(const char* sensor, int n) {
    return {"pelko/" + QByteArray(sensor) + "/alarm/state", QByteArray::number(n), true};
}

using Texts = std::vector<QByteArray>;

TEST(AlarmOutbox, WaitsForTheBrokerThenGoesInOrderWithinTheWindow) {
    FakeConnection c;
    dashboard::AlarmOutbox outbox(c.Publish(), 100, 3);
    for (int i = 1; i <= 5; ++i) {
        outbox.Add(Alarm(i));
    }
    EXPECT_TRUE(c.handed.empty());
    EXPECT_EQ(outbox.Waiting(), 5u);
    outbox.Connected();
    EXPECT_EQ(c.handed, (Texts{"pelko/a/alarm 1", "pelko/a/alarm 2", "pelko/a/alarm 3"}));
    c.Ack(outbox, 2);
    EXPECT_EQ(c.handed.size(), 5u);
    EXPECT_EQ(c.handed.back(), "pelko/a/alarm 5");
    c.Ack(outbox, 3);
    EXPECT_EQ(outbox.Waiting(), 0u);
    EXPECT_EQ(outbox.AcknowledgedCount(), 5);
    EXPECT_EQ(outbox.Dropped(), 0);
}

TEST(AlarmOutbox, WhatALostConnectionDidNotAcknowledgeGoesAgainFirst) {
    FakeConnection c;
    dashboard::AlarmOutbox outbox(c.Publish(), 100, 2);
    outbox.Connected();
    outbox.Add(Alarm(1));
    outbox.Add(Alarm(2));
    outbox.Add(Alarm(3));
    c.Ack(outbox, 1); // 1 done, 2 and 3 with the connection
    outbox.Lost();
    c.ids.clear(); // the ended session's ids name nothing
    outbox.Add(Alarm(4));
    c.handed.clear();
    outbox.Connected();
    EXPECT_EQ(c.handed, (Texts{"pelko/a/alarm 2", "pelko/a/alarm 3"}));
    c.Ack(outbox, 2);
    EXPECT_EQ(c.handed.back(), "pelko/a/alarm 4");
    c.Ack(outbox, 1);
    EXPECT_EQ(outbox.Waiting(), 0u);
    EXPECT_EQ(outbox.AcknowledgedCount(), 4);
}

TEST(AlarmOutbox, ANewerStateTakesThePlaceOfOneStillWaiting) {
    FakeConnection c;
    dashboard::AlarmOutbox outbox(c.Publish(), 100, 1);
    outbox.Add(State("a", 1));
    outbox.Add(Alarm(1));
    outbox.Add(State("b", 1));
    outbox.Add(State("a", 2)); // in the place of a's first
    EXPECT_EQ(outbox.Waiting(), 3u);
    outbox.Connected();
    c.Ack(outbox, 1);
    // a's state 3 comes while 2 is with the connection; the connection ends before it
    // acknowledged: only the newest goes again.
    outbox.Add(State("a", 3));
    c.Ack(outbox, 1);
    EXPECT_EQ(c.handed.back(), "pelko/b/alarm/state 1");
    outbox.Lost();
    c.ids.clear();
    c.handed.clear();
    outbox.Connected();
    c.Ack(outbox, 5);
    EXPECT_EQ(c.handed, (Texts{"pelko/b/alarm/state 1", "pelko/a/alarm/state 3"}));
    EXPECT_EQ(outbox.Waiting(), 0u);
}

TEST(AlarmOutbox, BeyondItsBoundTheOldestIsDroppedAndCounted) {
    FakeConnection c;
    dashboard::AlarmOutbox outbox(c.Publish(), 4, 2);
    outbox.Connected();
    outbox.Add(Alarm(1));
    outbox.Add(Alarm(2)); // both with the connection, which acknowledges nothing
    for (int i = 3; i <= 7; ++i) {
        outbox.Add(Alarm(i));
    }
    EXPECT_EQ(outbox.Waiting(), 4u);
    EXPECT_EQ(outbox.Dropped(), 3);
    c.Ack(outbox, 10);
    c.Ack(outbox, 10);
    EXPECT_EQ(c.handed, (Texts{"pelko/a/alarm 1", "pelko/a/alarm 2", "pelko/a/alarm 6",
                               "pelko/a/alarm 7"}));
}

TEST(AlarmOutbox, AHandOverThatFailsIsTriedAgainNothingLost) {
    FakeConnection c;
    dashboard::AlarmOutbox outbox(c.Publish(), 100, 4);
    c.refuse = true;
    outbox.Connected();
    outbox.Add(Alarm(1));
    EXPECT_EQ(outbox.Problem(), "not connected");
    outbox.Add(Alarm(2));
    EXPECT_TRUE(c.handed.empty()) << "nothing tried until the connection is said to be up";
    c.refuse = false;
    outbox.Connected();
    EXPECT_EQ(c.handed, (Texts{"pelko/a/alarm 1", "pelko/a/alarm 2"}));
    EXPECT_TRUE(outbox.Problem().isEmpty());
}

} // namespace outboxtest
