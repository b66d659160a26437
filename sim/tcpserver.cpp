#include "sim/tcpserver.h"

#include "sim/sensor.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace sim {

TcpServer::TcpServer(Sensor* sensor, QObject* parent)
    : QObject(parent), sensor_(sensor), server_(new QTcpServer(this)) {
    connect(server_, &QTcpServer::newConnection, this, &TcpServer::TakeNextClient);
    connect(sensor_, &Sensor::Transmit, this, [this](const QByteArray& bytes, qint64 lateNs) {
        if (!client_ || client_->state() != QAbstractSocket::ConnectedState)
            return;
        client_->write(bytes);
        // A reply goes to the system at once rather than at the event loop's next turn;
        // frames of automatic sending are gathered as the socket's buffer allows.
        if (lateNs < 0)
            client_->flush();
    });
    connect(sensor_, &Sensor::CloseLineRequested, this, &TcpServer::DropClient);
    sensor_->AttachLine(this);
}

qint64 TcpServer::BusyForNs() const {
    return client_ && client_->bytesToWrite() > 0 ? -1 : 0;
}

TcpServer::~TcpServer() {
    sensor_->DetachLine(this);
    if (client_)
        client_->abort();
}

bool TcpServer::Listen(const QHostAddress& address, quint16 port) {
    if (!server_->listen(address, port)) {
        error_ = server_->errorString();
        return false;
    }
    error_.clear();
    return true;
}

void TcpServer::Close() {
    server_->close();
    DropClient();
}

quint16 TcpServer::Port() const {
    return server_->serverPort();
}

bool TcpServer::HasClient() const {
    return !client_.isNull();
}

void TcpServer::TakeNextClient() {
    // Later connections stay in the server's queue until this one has gone.
    while (!client_ && server_->hasPendingConnections()) {
        QTcpSocket* socket = server_->nextPendingConnection();
        if (socket->state() != QAbstractSocket::ConnectedState) {
            socket->deleteLater();
            continue;
        }
        client_ = socket;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (socket == client_)
                sensor_->Receive(socket->readAll());
        });
        connect(socket, &QTcpSocket::disconnected, this, &TcpServer::OnClientGone);
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            if (socket == client_ && socket->bytesToWrite() == 0)
                sensor_->LineReady();
        });
        sensor_->LineOpened();
        emit ClientConnected();
        // Bytes that came before we took the connection from the queue.
        if (socket->bytesAvailable() > 0)
            sensor_->Receive(socket->readAll());
    }
}

void TcpServer::OnClientGone() {
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket || socket != client_)
        return;
    client_ = nullptr;
    socket->deleteLater();
    sensor_->LineClosed();
    emit ClientDisconnected();
    TakeNextClient();
}

void TcpServer::DropClient() {
    if (!client_)
        return;
    QTcpSocket* socket = client_;
    // What was already handed over leaves first, as from a sensor's own stack; the
    // socket's disconnected() then lets OnClientGone take the next client.
    socket->flush();
    socket->disconnectFromHost();
}

} // namespace sim
