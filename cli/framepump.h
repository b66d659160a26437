#pragma once

// Frames from the sensor to the broker in the order they came, none lost while the broker
// is away. Every frame goes into the on-disk queue first; from there a window of them is
// handed to the broker connection, and each leaves the window when the broker has
// acknowledged it. After a reconnection the connection first resends what it had not
// had acknowledged; new frames follow only once those are through, so none overtakes.

#include "cli/diskqueue.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>

namespace cli {

class FramePump {
public:
    // Hands one message to the broker connection: its id, or -1 with the reason.
    using Send = std::function<int(const QByteArray& payload, QString* error)>;

    FramePump(DiskQueue& queue, Send send, FILE* messages, int window = 64);

    // Queues a frame and sends what it can. False with the reason when the queue cannot
    // take it.
    bool Add(const QByteArray& frame, QString* error);
    // Hands queued frames over while the broker is there and the window has room.
    void Pump();

    void Connected();
    void Lost();
    void Acknowledged(int messageId);

    // Frames not yet acknowledged by the broker (queued or handed over).
    int64_t Waiting() const { return queue.Size() + static_cast<int64_t>(window.size()); }
    int64_t Acknowledged() const { return acknowledged; }

private:
    struct Handed {
        int messageId;
        bool acknowledged;
    };

    DiskQueue& queue;
    const Send send;
    FILE* const messages;
    const size_t windowSize;
    std::deque<Handed> window;
    bool connected = true;
    bool resending = false;
    int64_t acknowledged = 0;
    int64_t droppedReported = 0;
};

} // namespace cli
