#pragma once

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
// gone. The sensor must outlive the server.
class TcpServer : public QObject {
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
