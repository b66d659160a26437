#include "link/tcptransport.h"

#include "ui/eventwait.h"
#include "link/devicewrite.h"
#include "link/openerrors.h"

inline namespace pelko {
namespace link {

namespace {
constexpr int receiveBufferBytes = 64 * 1024;
} // namespace

TcpTransport::TcpTransport(QObject* parent) : Transport(parent) {
    connect(&socket, &QTcpSocket::readyRead, this, &Transport::dataArrived);
    connect(&socket, &QTcpSocket::disconnected, this, &TcpTransport::OnGone);
}

TcpTransport::~TcpTransport() {
    Close();
}

int TcpTransport::Connect(const QString& host, int port, int timeoutMs) {
    Close();
    lost = false;
    const QString name = host.trimmed();
    if (name.isEmpty() || port <= 0 || port > 65535) {
        return TCP_INVALID_PARAMETER;
    }
    bool failed = false;
    QAbstractSocket::SocketError failure = QAbstractSocket::UnknownSocketError;
    const auto watch =
        connect(&socket, &QTcpSocket::errorOccurred, this, [&](QAbstractSocket::SocketError e) {
            failed = true;
            failure = e;
        });
    socket.connectToHost(name, static_cast<quint16>(port));
    ui::WaitUntil([&] { return failed || socket.state() == QAbstractSocket::ConnectedState; },
                  static_cast<double>(timeoutMs) / 1000.0);
    disconnect(watch);
    if (socket.state() == QAbstractSocket::ConnectedState) {
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // A sensor that sends by itself faster than the program takes its frames is held
        // back by TCP's own flow control once these buffers are full, instead of its frames
        // piling up here without end (the simulator then makes fewer, it loses none).
        socket.setReadBufferSize(receiveBufferBytes);
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, receiveBufferBytes);
        handle = static_cast<int>(socket.socketDescriptor());
        connected = true;
        return 0;
    }
    socket.abort();
    return failed ? TcpOpenCode(failure) : TCP_TIMEOUT;
}

bool TcpTransport::IsOpen() const {
    return connected && !lost && socket.state() == QAbstractSocket::ConnectedState;
}

void TcpTransport::Close() {
    // Our own hang-up is not a loss of the line: nobody is to be told.
    connected = false;
    handle = 0;
    if (socket.state() != QAbstractSocket::UnconnectedState) {
        socket.abort();
    }
}

int TcpTransport::Write(const uint8_t* data, int n, int timeoutMs) {
    const int result = WriteToDevice(socket, data, n, timeoutMs, [this] { return !IsOpen(); });
    if (result == WRITE_TIMEOUT) {
        // A frame that did not leave in time must not trail into the next exchange. Unlike
        // a serial port, a socket cannot drop what it still holds (and part of the frame may
        // be on its way already), so the conversation is hung up: the exchange reports its
        // time-out, and the next connection starts in step with the sensor.
        Close();
    }
    return result;
}

int TcpTransport::BytesWaiting() const {
    return connected ? static_cast<int>(socket.bytesAvailable()) : 0;
}

int TcpTransport::Read(uint8_t* data, int maxBytes) {
    if (!connected) {
        return -1;
    }
    if (maxBytes <= 0) {
        return 0;
    }
    const qint64 got = socket.read(reinterpret_cast<char*>(data), maxBytes);
    return got < 0 ? -1 : static_cast<int>(got);
}

void TcpTransport::FlushInput() {
    if (connected) {
        socket.skip(socket.bytesAvailable());
    }
}

void TcpTransport::OnGone() {
    if (!connected || lost) {
        return;
    }
    lost = true;
    emit linkLost();
}

} // namespace link
} // namespace pelko
