#include "dashboard/alarmoutbox.h"

#include <algorithm>

namespace dashboard {

AlarmOutbox::AlarmOutbox(Publish publish_, size_t waitingLimit_, size_t window)
    : publish(std::move(publish_)), waitingLimit(std::max<size_t>(waitingLimit_, 1)),
      windowSize(std::max<size_t>(window, 1)) {}

void AlarmOutbox::Add(OutgoingMessage message) {
    if (message.retain) {
        // A state not yet handed over gives way to the newer one, in its place.
        const auto same = std::find_if(waiting.begin(), waiting.end(), [&](const OutgoingMessage& m) {
            return m.retain && m.topic == message.topic;
        });
        if (same != waiting.end()) {
            same->payload = std::move(message.payload);
            Send();
            return;
        }
    }
    waiting.push_back(std::move(message));
    Trim();
    Send();
}

void AlarmOutbox::Trim() {
    while (!waiting.empty() && waiting.size() + handed.size() > waitingLimit) {
        waiting.pop_front();
        ++dropped;
    }
}

void AlarmOutbox::Connected() {
    connected = true;
    Send();
}

void AlarmOutbox::Lost() {
    connected = false;
    // Back to the front in the order they went; a state that a newer one waits behind is
    // dropped, as the broker would keep only the newer.
    for (auto it = handed.rbegin(); it != handed.rend(); ++it) {
        OutgoingMessage& m = it->second;
        const bool superseded =
            m.retain && std::any_of(waiting.begin(), waiting.end(), [&](const OutgoingMessage& w) {
                return w.retain && w.topic == m.topic;
            });
        if (!superseded) {
            waiting.push_front(std::move(m));
        }
    }
    handed.clear();
    Trim();
}

void AlarmOutbox::Acknowledged(int messageId) {
    const auto it = std::find_if(handed.begin(), handed.end(),
                                 [&](const auto& h) { return h.first == messageId; });
    if (it == handed.end()) {
        return;
    }
    handed.erase(it);
    ++acknowledged;
    Send();
}

void AlarmOutbox::Send() {
    while (connected && handed.size() < windowSize && !waiting.empty()) {
        OutgoingMessage& m = waiting.front();
        QString why;
        const int id = publish(m.topic, m.payload, m.retain, &why);
        if (id < 0) {
            // It stays first; the next Connected tries again.
            problem = why;
            connected = false;
            return;
        }
        problem.clear();
        handed.emplace_back(id, std::move(m));
        waiting.pop_front();
    }
}

} // namespace dashboard
