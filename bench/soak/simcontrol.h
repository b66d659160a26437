#pragma once

// The simulator's control channel as the soak uses it: one command, its answer.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>

namespace soak {

class SimControl {
public:
    bool Connect(quint16 port) {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        return socket_.waitForConnected(5000);
    }

    // Sends one command and returns the last line of its answer ("ok ..." or
    // "error: ..."), or an empty text when no answer came within 5 s.
    QString Command(const QString& command) {
        socket_.write(command.toUtf8() + '\n');
        if (!socket_.waitForBytesWritten(5000)) {
            return {};
        }
        for (;;) {
            while (socket_.canReadLine()) {
                const QByteArray line = socket_.readLine().trimmed();
                if (line.startsWith("ok") || line.startsWith("error")) {
                    return QString::fromUtf8(line);
                }
            }
            if (!socket_.waitForReadyRead(5000)) {
                return {};
            }
        }
    }

    // Requests the sensor has received (the first line of "status"), or -1.
    qint64 Requests() {
        socket_.write("status\n");
        if (!socket_.waitForBytesWritten(5000)) {
            return -1;
        }
        qint64 requests = -1;
        for (;;) {
            while (socket_.canReadLine()) {
                const QByteArray line = socket_.readLine().trimmed();
                if (line.startsWith("requests ")) {
                    requests = line.mid(9, line.indexOf(',') - 9).toLongLong();
                }
                if (line.startsWith("ok") || line.startsWith("error")) {
                    return requests;
                }
            }
            if (!socket_.waitForReadyRead(5000)) {
                return -1;
            }
        }
    }

private:
    QTcpSocket socket_;
};

} // namespace soak
