#pragma once

#include "link/transport.h"

#include <QByteArray>
#include <QPointer>

#include <memory>
#include <utility>

inline namespace pelko {
namespace link {

// One end of a byte pipe inside the process. What one end writes arrives at the other
// later, through the event loop, as bytes from a device would; so a simulated sensor in
// the same thread can stand behind the program's exchanges in tests and benchmarks.
class InProcessEndpoint final : public Transport {
    Q_OBJECT
public:
    explicit InProcessEndpoint(QObject* parent = nullptr);
    ~InProcessEndpoint() override;

    // Joins two fresh ends into one pipe.
    static std::pair<std::unique_ptr<InProcessEndpoint>, std::unique_ptr<InProcessEndpoint>>
    MakePair();

    bool IsOpen() const override { return open && !peer.isNull(); }
    // Closes this end; the other end is told its line was lost.
    void Close() override;
    int Write(const uint8_t* data, int n, int timeoutMs) override;
    int BytesWaiting() const override { return static_cast<int>(inbox.size()); }
    int Read(uint8_t* data, int maxBytes) override;
    void FlushInput() override { inbox.clear(); }
    void FlushOutput() override {}
    int Handle() const override { return open ? 1 : 0; }

private:
    void Deliver(const QByteArray& bytes);
    void PeerGone();

    QPointer<InProcessEndpoint> peer;
    QByteArray inbox;
    bool open = true;
};

} // namespace link
} // namespace pelko
