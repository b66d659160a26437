#pragma once

// Clients of the page's server that send exactly the bytes a test gives, from the
// loopback address it gives (127.0.0.2 and up stand for other hosts), and read what comes
// back as HTTP answers and WebSocket frames. Every wait is guarded and runs the event loop
// (the server may be in the same process).

#include "ui/eventwait.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <optional>

namespace fronttest {

constexpr double waitLimit = 20.0; // seconds for any one wait

// A loopback address standing for host n (127.0.0.n).
inline QHostAddress OtherHost(int n) {
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

struct Answer {
    int status = 0;
    QByteArray head; // the status line and fields as sent
    QByteArray body;

    QByteArray Field(const char* name) const {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                return line.mid(colon + 1).trimmed();
            }
        }
        return {};
    }
};

class RawClient {
public:
    // Connects from the given loopback address; false when no connection was made.
    bool Connect(quint16 port, const QHostAddress& from = QHostAddress(QHostAddress::LocalHost)) {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                         [this] { received += socket.readAll(); });
        if (!socket.bind(from, 0)) {
            return false;
        }
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        return ui::WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; },
                             waitLimit);
    }
    // Stops taking what comes: it stays with the system, whose buffers then fill.
    void StopReading() {
        QObject::disconnect(&socket, &QTcpSocket::readyRead, nullptr, nullptr);
        socket.setReadBufferSize(1);
    }
    // Takes what comes again, what waited with the system first.
    void ResumeReading() {
        socket.setReadBufferSize(0);
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                         [this] { received += socket.readAll(); });
        received += socket.readAll();
    }
    void Send(const QByteArray& bytes) {
        socket.write(bytes);
        socket.flush();
    }
    bool WaitClosed(double limit = waitLimit) {
        return ui::WaitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; },
                             limit);
    }

    // The next whole answer (its body as long as Content-Length says, none for a HEAD),
    // taken out of what was received; nothing when none came whole in time.
    std::optional<Answer> Next(bool head = false, double limit = waitLimit) {
        std::optional<Answer> answer;
        ui::WaitUntil(
            [&] {
                answer = Take(head);
                return answer.has_value() || socket.state() == QAbstractSocket::UnconnectedState;
            },
            limit);
        if (!answer) {
            answer = Take(head);
        }
        return answer;
    }

    QTcpSocket socket;
    QByteArray received;

private:
    std::optional<Answer> Take(bool head) {
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0) {
            return std::nullopt;
        }
        Answer a;
        a.head = received.left(end);
        a.status = a.head.mid(9, 3).toInt();
        const qsizetype length = head ? 0 : a.Field("content-length").toLongLong();
        if (received.size() < end + 4 + length) {
            return std::nullopt;
        }
        a.body = received.mid(end + 4, length);
        received.remove(0, end + 4 + length);
        return a;
    }
};

// One WebSocket frame from the server (never masked).
struct Frame {
    int opcode = 0; // 1 text, 8 close, 9 ping
    QByteArray payload;
};

// A WebSocket client over a RawClient: the handshake as given, then frames.
class RawWebSocket : public RawClient {
public:
    static QByteArray Handshake(const QByteArray& host, const QByteArray& origin = {}) {
        QByteArray h = "GET /live HTTP/1.1\r\nHost: " + host +
                       "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                       "Sec-WebSocket-Version: 13\r\n";
        if (!origin.isEmpty()) {
            h += "Origin: " + origin + "\r\n";
        }
        return h + "\r\n";
    }

    // Sends the handshake and waits for the answer: its status (101 when upgraded).
    int Open(const QByteArray& handshake) {
        Send(handshake);
        const std::optional<Answer> a = Next(true);
        return a ? a->status : 0;
    }

    // The next frame; nothing when none came whole in time.
    std::optional<Frame> NextFrame(double limit = waitLimit) {
        std::optional<Frame> frame;
        ui::WaitUntil(
            [&] {
                frame = TakeFrame();
                return frame.has_value() || socket.state() == QAbstractSocket::UnconnectedState;
            },
            limit);
        return frame ? frame : TakeFrame();
    }

    // The next frame that is not a ping (pings are left unanswered).
    std::optional<Frame> NextMessage(double limit = waitLimit) {
        for (;;) {
            std::optional<Frame> f = NextFrame(limit);
            if (!f || f->opcode != 9) {
                return f;
            }
            ++pings;
        }
    }

    int pings = 0;

private:
    std::optional<Frame> TakeFrame() {
        if (received.size() < 2) {
            return std::nullopt;
        }
        const auto* b = reinterpret_cast<const unsigned char*>(received.constData());
        qint64 length = b[1] & 0x7f;
        qsizetype at = 2;
        if (length == 126) {
            if (received.size() < 4) {
                return std::nullopt;
            }
            length = (b[2] << 8) | b[3];
            at = 4;
        } else if (length == 127) {
            if (received.size() < 10) {
                return std::nullopt;
            }
            length = 0;
            for (int i = 2; i < 10; ++i) {
                length = (length << 8) | b[i];
            }
            at = 10;
        }
        if (received.size() < at + length) {
            return std::nullopt;
        }
        Frame f{b[0] & 0x0f, received.mid(at, length)};
        received.remove(0, at + length);
        return f;
    }
};

} // namespace fronttest
