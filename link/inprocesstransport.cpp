/*
 * Joins two transports in memory so that each one's Write fills the other's inbox. Deliveries and
 * the loss notice travel as queued calls, so they arrive in the order they were made and only once
 * the event loop runs. Each end holds a guarded pointer to the other and owns nothing of it.
 */
#include "link/inprocesstransport.h"

#include <QMetaObject>

#include <algorithm>
#include <cstring>

inline namespace pelko {
namespace link {

InProcessEndpoint::InProcessEndpoint(QObject* parent) : Transport(parent) {}

InProcessEndpoint::~InProcessEndpoint() {
    Close();
}

std::pair<std::unique_ptr<InProcessEndpoint>, std::unique_ptr<InProcessEndpoint>>
InProcessEndpoint::MakePair() {
    auto a = std::make_unique<InProcessEndpoint>();
    auto b = std::make_unique<InProcessEndpoint>();
    a->peer = b.get();
    b->peer = a.get();
    return {std::move(a), std::move(b)};
}

void InProcessEndpoint::Close() {
    if (!open) {
        return;
    }
    open = false;
    inbox.clear();
    if (InProcessEndpoint* other = peer.data()) {
        // With other as context, Qt drops the call if that end is destroyed first.
        QMetaObject::invokeMethod(
            other, [other] { other->PeerGone(); }, Qt::QueuedConnection);
    }
    peer.clear();
}

int InProcessEndpoint::Write(const uint8_t* data, int n, int timeoutMs) {
    (void)timeoutMs; // the pipe never holds bytes back
    InProcessEndpoint* other = peer.data();
    if (!open || other == nullptr) {
        return WRITE_NOT_OPEN;
    }
    if (n <= 0) {
        return 0;
    }
    // A deep copy, since the caller may reuse its buffer before the queued delivery runs.
    const QByteArray bytes(reinterpret_cast<const char*>(data), n);
    QMetaObject::invokeMethod(
        other, [other, bytes] { other->Deliver(bytes); }, Qt::QueuedConnection);
    return n;
}

int InProcessEndpoint::Read(uint8_t* data, int maxBytes) {
    if (!open) {
        return -1;
    }
    // With 50 bytes waiting and room for 36, 36 are copied and 14 stay for the next call.
    const int n = std::min(maxBytes, static_cast<int>(inbox.size()));
    if (n <= 0) {
        return 0;
    }
    std::memcpy(data, inbox.constData(), static_cast<size_t>(n));
    inbox.remove(0, n);
    return n;
}

void InProcessEndpoint::Deliver(const QByteArray& bytes) {
    // Bytes still queued when this end closed are discarded.
    if (!open) {
        return;
    }
    inbox.append(bytes);
    emit dataArrived();
}

void InProcessEndpoint::PeerGone() {
    if (!open) {
        return;
    }
    // The inbox is kept, so bytes that arrived before the loss can still be read.
    peer.clear();
    emit linkLost();
}

} // namespace link
} // namespace pelko
