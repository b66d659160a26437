#pragma once

#include "sim/lineflow.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace sim {

class Sensor;

// The sensor as a TCP server. One client is served at a time; a second connection waits
// in the server's queue (the client sees it connected, but gets no answer) until the
// first one goes, which covers a program that reconnects before its old connection is
// gone. Frames of automatic sending go out as fast as the socket takes them: the sensor
// hands over the next one once the socket has passed everything to the system (LineFlow).
// The sensor must outlive the server.
class TcpServer : public QObject, public LineFlow {
    Q_OBJECT
public:
    explicit TcpServer(Sensor* sensor, QObject* parent = nullptr);
    ~TcpServer() override;

    // Listens on the address and port; port 0 takes any free port. Returns false with
    // ErrorString() set when the port cannot be had.
    bool Listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    void Close();
    quint16 Port() const;
    QString ErrorString() const { return error_; }
    bool HasClient() const;
    // Drops the client now, as a sensor that is switched off would.
    void DropClient();
    qint64 BusyForNs() const override;

signals:
    void ClientConnected();
    void ClientDisconnected();

private:
    void TakeNextClient();
    void OnClientGone();

    Sensor* sensor_;
    QTcpServer* server_;
    QPointer<QTcpSocket> client_;
    QString error_;
};

} // namespace sim
