#include "sim/controlclient.h"

#include "sim/control.h"

#include <QTcpSocket>

namespace sim {

ControlClient::ControlClient(ControlInterpreter* interpreter, QTcpSocket* socket)
    : QObject(socket), interpreter_(interpreter), socket_(socket) {
    // Qt reads no further ahead than a line: the rest waits in the system, whose buffers
    // then stop a client that keeps sending.
    socket->setReadBufferSize(controlLineLimit + 1);
    connect(socket, &QTcpSocket::readyRead, this, &ControlClient::Serve);
    // Answers taken by the client make room for the commands that waited.
    connect(socket, &QTcpSocket::bytesWritten, this, &ControlClient::Serve);
}

bool ControlClient::TakeLine(QByteArray* line) {
    qsizetype end = partial_.indexOf('\n');
    if (end < 0 && socket_->canReadLine()) {
        partial_ += socket_->readLine();
        end = partial_.size() - 1;
    } else if (end < 0) {
        // No line end in what Qt holds: take that over, so that Qt's buffer is empty. A
        // read that finds Qt's buffer empty is also what makes Qt look at the socket again
        // once its bounded buffer had been full; without it a line cut at the buffer's end
        // would stall the client for good.
        const QByteArray more = socket_->read(controlLineLimit + 1 - partial_.size());
        partial_ += more;
        end = partial_.indexOf('\n', partial_.size() - more.size());
    }
    if (end > controlLineLimit || (end < 0 && partial_.size() > controlLineLimit)) {
        partial_.clear();
        socket_->abort(); // a line that never ends is not a command
        return false;
    }
    if (end < 0)
        return false;
    *line = partial_.left(end);
    partial_.remove(0, end + 1);
    return true;
}

void ControlClient::Serve() {
    // Writing out answers can report bytes written and so come back here: the call
    // already running takes the next lines.
    if (serving_)
        return;
    serving_ = true;
    for (;;) {
        bool full = false;
        QByteArray line;
        while (socket_->isOpen()) {
            full = socket_->bytesToWrite() >= controlAnswerBacklog;
            if (full || !TakeLine(&line))
                break;
            const QString answer = interpreter_->Execute(QString::fromUtf8(line));
            if (!answer.isEmpty())
                socket_->write((answer + '\n').toUtf8());
        }
        if (!socket_->isOpen())
            break;
        // Out at once: a client that sends its command and closes its side straight away
        // still reads the answer, which would otherwise wait in the socket's buffer and
        // be thrown away when the socket sees the end of its input.
        socket_->flush();
        // When the system took the answers here, no report of bytes written may follow
        // (Qt gives none while it is still giving one, as when this call came from it),
        // and while Qt's bounded buffer is full no report of more to read either: the
        // room made now is this client's only wake-up.
        if (!full || socket_->bytesToWrite() >= controlAnswerBacklog)
            break;
    }
    serving_ = false;
}

} // namespace sim
