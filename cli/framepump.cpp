#include "cli/framepump.h"

namespace cli {

FramePump::FramePump(DiskQueue& queue_, Send send_, FILE* messages_, int window_)
    : queue(queue_), send(std::move(send_)), messages(messages_),
      windowSize(static_cast<size_t>(window_ < 1 ? 1 : window_)) {}

bool FramePump::Add(const QByteArray& frame, QString* error) {
    if (!queue.Push(frame, error)) {
        return false;
    }
    if (queue.Dropped() > droppedReported && droppedReported == 0) {
        std::fprintf(messages,
                     "pelko-cli: broker queue full (%lld frames): dropping the oldest frames\n",
                     static_cast<long long>(queue.Capacity()));
        std::fflush(messages);
        droppedReported = queue.Dropped();
    }
    Pump();
    return true;
}

void FramePump::Pump() {
    if (!connected || resending) {
        return;
    }
    QByteArray frame;
    while (window.size() < windowSize && queue.Front(&frame)) {
        QString error;
        const int id = send(frame, &error);
        if (id < 0) {
            return; // stays queued: tried again after the next acknowledgement or connection
        }
        window.push_back({id, false});
        queue.Pop();
    }
}

void FramePump::Connected() {
    connected = true;
    if (queue.Dropped() > 0) {
        std::fprintf(messages, "pelko-cli: %lld frames dropped while the broker was away\n",
                     static_cast<long long>(queue.Dropped()));
        std::fflush(messages);
    }
    resending = !window.empty();
    Pump();
}

void FramePump::Lost() {
    connected = false;
}

void FramePump::Acknowledged(int messageId) {
    for (Handed& h : window) {
        if (h.messageId == messageId && !h.acknowledged) {
            h.acknowledged = true;
            break;
        }
    }
    while (!window.empty() && window.front().acknowledged) {
        window.pop_front();
        ++acknowledged;
    }
    if (window.empty()) {
        resending = false;
    }
    Pump();
}

} // namespace cli
