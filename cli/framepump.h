#pragma once

// Frames from the sensor to the broker in the order they came, none lost while the broker
// is away or slow. Every frame goes into the on-disk queue first; from there a window of
// them is handed to the broker connection, and a frame leaves the queue only when the
// broker has acknowledged it (PUBACK), in order. After a new connection everything not
// acknowledged is handed out again, oldest first: a frame may reach the broker twice,
// never not at all.
//
// When the queue cannot be written (a full disk, a read-only one), frames wait in memory
// instead and go straight to the broker while it takes them; the disk is tried again with
// every frame. What could be neither queued nor kept (the broker away as well, memoryLimit
// frames waiting) is dropped, counted and reported.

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

    FramePump(DiskQueue& queue, Send send, FILE* messages, int window = 64,
              int64_t memoryLimit = 10000);

    // Queues a frame and sends what it can.
    void Add(const QByteArray& frame);
    // Hands frames over while the broker is there and the window has room.
    void Pump();

    // A new connection: every frame not acknowledged is handed over again, in order.
    void Connected();
    void Lost();
    void Acknowledged(int messageId);
    // At the end of the run: frames kept in memory go into the queue if the disk takes
    // them now; those it does not are counted as lost.
    void Finish();

    // Frames not yet acknowledged by the broker (queued, in memory, handed over).
    int64_t Waiting() const { return queue.Size() + static_cast<int64_t>(memory.size()); }
    int64_t Acknowledged() const { return acknowledged; }
    // Frames the queue could not take when they came (kept in memory instead).
    int64_t Unqueued() const { return unqueued; }
    // Frames neither queued nor taken by the broker: lost.
    int64_t LostFrames() const { return lost; }
    // Why the queue last refused a frame; empty if it never did.
    QString QueueProblem() const { return lastProblem; }

private:
    struct Handed {
        int messageId;
        int64_t queueIndex; // -1: a frame from memory
        bool acknowledged;
    };

    bool Store(const QByteArray& frame);
    bool SpillMemory();
    void Say(const QString& text);
    void SayNotes();

    DiskQueue& queue;
    const Send send;
    FILE* const messages;
    const size_t windowSize;
    const size_t memoryLimit;
    std::deque<Handed> window;
    std::deque<QByteArray> memory; // newer than every queued frame
    size_t memoryHanded = 0;       // its oldest ones, handed over
    bool connected = false;
    int64_t acknowledged = 0;
    int64_t unqueued = 0;
    int64_t lost = 0;
    int64_t droppedReported = 0;
    QString queueProblem; // while the queue refuses frames
    QString lastProblem;
};

} // namespace cli
