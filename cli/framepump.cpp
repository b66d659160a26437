#include "cli/framepump.h"

namespace cli {

FramePump::FramePump(DiskQueue& queue_, Send send_, FILE* messages_, int window_,
                     int64_t memoryLimit_)
    : queue(queue_), send(std::move(send_)), messages(messages_),
      windowSize(static_cast<size_t>(window_ < 1 ? 1 : window_)),
      memoryLimit(static_cast<size_t>(memoryLimit_ < 1 ? 1 : memoryLimit_)) {}

void FramePump::Say(const QString& text) {
    std::fprintf(messages, "pelko-cli: %s\n", text.toLocal8Bit().constData());
    std::fflush(messages);
}

void FramePump::SayNotes() {
    for (const QString& note : queue.TakeNotes()) {
        Say(note);
    }
}

// Frames kept in memory go into the queue first, while none of them is with the broker:
// the queue's order stays the order the frames came in.
bool FramePump::SpillMemory() {
    if (memoryHanded > 0) {
        return false;
    }
    while (!memory.empty()) {
        QString why;
        if (!queue.Push(memory.front(), &why)) {
            return false;
        }
        memory.pop_front();
    }
    return true;
}

bool FramePump::Store(const QByteArray& frame) {
    QString why;
    if ((memory.empty() || SpillMemory()) && queue.Push(frame, &why)) {
        if (!queueProblem.isEmpty()) {
            Say(QStringLiteral("the broker queue is written again"));
            queueProblem.clear();
        }
        if (queue.Dropped() > droppedReported && droppedReported == 0) {
            Say(QStringLiteral("broker queue full (%1 frames): dropping the oldest frames")
                    .arg(queue.Capacity()));
            droppedReported = queue.Dropped();
        }
        return true;
    }
    if (queueProblem.isEmpty()) {
        queueProblem = why.isEmpty() ? QStringLiteral("frames wait in memory") : why;
        lastProblem = queueProblem;
        Say(QStringLiteral("the broker queue cannot be written (%1): frames go straight to the "
                           "broker, at most %2 wait in memory")
                .arg(queueProblem)
                .arg(memoryLimit));
    }
    return false;
}

void FramePump::Add(const QByteArray& frame) {
    if (!Store(frame)) {
        if (memory.size() - memoryHanded >= memoryLimit) {
            // Neither the disk nor the broker takes frames: the oldest waiting one goes.
            memory.erase(memory.begin() + static_cast<std::ptrdiff_t>(memoryHanded));
            if (lost++ == 0) {
                Say(QStringLiteral("frames are being lost: the broker queue cannot be written "
                                   "(%1) and the broker does not take them")
                        .arg(queueProblem));
            }
        }
        memory.push_back(frame);
        ++unqueued;
    }
    Pump();
}

void FramePump::Pump() {
    QByteArray frame;
    while (connected && window.size() < windowSize) {
        QString error;
        if (queue.Unsent() > 0) {
            if (!queue.Peek(&frame)) {
                continue; // its segment could not be read: set aside, the next one follows
            }
            const int64_t index = queue.SendIndex();
            const int id = send(frame, &error);
            if (id < 0) {
                break; // stays queued: handed over after the next acknowledgement or connection
            }
            queue.Advance();
            window.push_back({id, index, false});
        } else if (memoryHanded < memory.size()) {
            const int id = send(memory[memoryHanded], &error);
            if (id < 0) {
                break;
            }
            ++memoryHanded;
            window.push_back({id, -1, false});
        } else {
            break;
        }
    }
    SayNotes();
}

void FramePump::Connected() {
    connected = true;
    if (queue.Dropped() > 0) {
        Say(QStringLiteral("%1 frames dropped while the broker was away").arg(queue.Dropped()));
    }
    // A new connection does not know the old one's messages: whatever was handed over
    // and not acknowledged goes again, ahead of everything newer.
    window.clear();
    queue.Rewind();
    memoryHanded = 0;
    Pump();
}

void FramePump::Lost() {
    // What the lost connection had not acknowledged is all to be handed over again: while
    // the broker is away nothing counts as on its way.
    connected = false;
    window.clear();
    queue.Rewind();
    memoryHanded = 0;
}

void FramePump::Acknowledged(int messageId) {
    for (Handed& h : window) {
        if (h.messageId == messageId && !h.acknowledged) {
            h.acknowledged = true;
            break;
        }
    }
    while (!window.empty() && window.front().acknowledged) {
        const Handed h = window.front();
        window.pop_front();
        if (h.queueIndex < 0) {
            memory.pop_front();
            --memoryHanded;
        } else if (h.queueIndex == queue.HeadIndex()) {
            queue.Acknowledge();
        } // else the queue was full and dropped it meanwhile
        ++acknowledged;
    }
    Pump();
}

void FramePump::Finish() {
    window.clear();
    memoryHanded = 0;
    while (!memory.empty()) {
        QString why;
        if (!queue.Push(memory.front(), &why)) {
            lost += static_cast<int64_t>(memory.size());
            memory.clear();
            break;
        }
        memory.pop_front();
    }
    SayNotes();
}

} // namespace cli
