#pragma once

#include "link/transport.h"

#include <QString>
#include <QTcpSocket>

inline namespace pelko {
namespace link {

// The sensor as a TCP server: one client conversation. Each frame leaves in one write
// with Nagle's delay switched off, so a request is not held back waiting for more bytes.
class TcpTransport final : public Transport {
    Q_OBJECT
public:
    explicit TcpTransport(QObject* parent = nullptr);
    ~TcpTransport() override;

    // Connects to host:port and waits at most timeoutMs, sleeping in the event loop (the
    // name lookup runs meanwhile). Returns 0 or a negative TCP_ code (openerrors.h).
    int Connect(const QString& host, int port, int timeoutMs);

    bool IsOpen() const override;
    void Close() override;
    // A write that times out hangs up the conversation (see tcptransport.cpp).
    int Write(const uint8_t* data, int n, int timeoutMs) override;
    int BytesWaiting() const override;
    int Read(uint8_t* data, int maxBytes) override;
    void FlushInput() override;
    void FlushOutput() override {}
    int Handle() const override { return handle; }

private:
    void OnGone();

    QTcpSocket socket;
    int handle = 0;
    bool connected = false;
    bool lost = false;
};

} // namespace link
} // namespace pelko
