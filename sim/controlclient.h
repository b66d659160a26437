#pragma once

#include <QByteArray>
#include <QObject>

class QTcpSocket;

namespace sim {

class ControlInterpreter;

// Answers waiting for a control client, at most (and one answer more): a client that sends
// commands and never reads its answers is not served further until it has read them (its
// commands wait in the system's buffers, then its sending stops), instead of having every
// answer kept.
inline constexpr qint64 controlAnswerBacklog = 256 * 1024;

// A line longer than this is no command: the client is cut off.
inline constexpr qint64 controlLineLimit = 65536;

// One control client on TCP: its commands taken a line at a time, each answered in order,
// with what is held for it bounded both ways (the commands not yet taken, the answers not
// yet read). Lives as long as its socket, whose child it is.
class ControlClient : public QObject {
public:
    ControlClient(ControlInterpreter* interpreter, QTcpSocket* socket);

private:
    void Serve();
    // The next whole line, or false when none has arrived yet.
    bool TakeLine(QByteArray* line);

    ControlInterpreter* interpreter_;
    QTcpSocket* socket_;
    // The start of a line whose end has not arrived yet.
    QByteArray partial_;
    bool serving_ = false;
};

} // namespace sim
