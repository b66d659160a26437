#pragma once

// What the plant overview publishes on the broker (the alarms and each sensor's retained
// alarm state), kept until the broker has acknowledged it (QoS 1): while the broker is
// away it waits, and what was handed over but not acknowledged when a connection ended is
// sent again at the next one, in order. Within bounds: a newer state of a sensor takes the
// place of one still waiting, at most `window` messages are with the connection at once
// (the client library would otherwise keep the rest in memory of its own), and beyond
// `waitingLimit` the oldest waiting message is dropped and counted. Pure: the connection
// is a function handed in.

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace dashboard {

struct OutgoingMessage {
    QByteArray topic;
    QByteArray payload;
    bool retain = false; // a state: only the newest of a topic matters
};

class AlarmOutbox {
public:
    // Hands a QoS 1 message to the connection: its message id, or -1 with the reason.
    using Publish =
        std::function<int(const QByteArray& topic, const QByteArray& payload, bool retain,
                          QString* error)>;

    // Messages waiting at most: the alarms of an hour's outage of a plant whose parts
    // set one off now and then, in a few MB.
    static constexpr size_t waitingDefault = 10000;

    explicit AlarmOutbox(Publish publish, size_t waitingLimit = waitingDefault,
                         size_t window = 16);

    void Add(OutgoingMessage message);
    // The connection is up: what waits goes out. Called again after a hand-over failed
    // (the connection said it was up while it went), it tries again.
    void Connected();
    // The connection ended: what it had not acknowledged waits again, first.
    void Lost();
    void Acknowledged(int messageId);

    size_t Waiting() const { return waiting.size() + handed.size(); }
    long long Dropped() const { return dropped; }
    long long AcknowledgedCount() const { return acknowledged; }
    // Why the last hand-over failed; empty once one went through again.
    const QString& Problem() const { return problem; }

private:
    void Send();
    void Trim();

    Publish publish;
    size_t waitingLimit;
    size_t windowSize;
    bool connected = false;
    std::deque<OutgoingMessage> waiting; // oldest first
    std::vector<std::pair<int, OutgoingMessage>> handed; // in the order they went
    long long dropped = 0;
    long long acknowledged = 0;
    QString problem;
};

} // namespace dashboard
