#pragma once

#include "sim/sensor.h"
#include "sim/tcpserver.h"

#include "tests/sim/simtestutil.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace simtest {

// Settings with the noise off, so that replies can be written down by hand.
inline sim::SensorSettings Quiet() {
    sim::SensorSettings s;
    s.noise = false;
    s.frameGapMs = 20;
    return s;
}

// A simulated sensor behind a real TCP server on loopback, and a client socket that plays
// the program.
class TcpSensor : public ::testing::Test {
protected:
    void Start(const sim::SensorSettings& settings = Quiet()) {
        sensor = std::make_unique<sim::Sensor>(settings);
        server = std::make_unique<sim::TcpServer>(sensor.get());
        ASSERT_TRUE(server->Listen()) << server->ErrorString().toStdString();
        ASSERT_NE(server->Port(), 0);
        socket = Connect(&received);
        ASSERT_TRUE(WaitFor([this] { return server->HasClient(); }));
    }

    void TearDown() override {
        socket.reset();
        server.reset();
        sensor.reset();
    }

    std::unique_ptr<QTcpSocket> Connect(QByteArray* sink) {
        auto s = std::make_unique<QTcpSocket>();
        QTcpSocket* raw = s.get();
        QObject::connect(raw, &QTcpSocket::readyRead, raw,
                         [raw, sink] { *sink += raw->readAll(); });
        raw->connectToHost(QHostAddress::LocalHost, server->Port());
        EXPECT_TRUE(WaitFor([raw] { return raw->state() == QAbstractSocket::ConnectedState; }));
        return s;
    }

    // Writes a request and waits for `bytes` reply bytes.
    QByteArray Exchange(const QByteArray& request, int bytes = 36) {
        received.clear();
        socket->write(request);
        WaitFor([&] { return received.size() >= bytes; });
        return received;
    }

    // Writes a request followed by ORD_GETVERSION and returns what came before the
    // identification. The sensor answers in order, so anything the first request caused
    // is in there, and nothing it did not cause.
    QByteArray SendAndProbe(const QByteArray& request) {
        received.clear();
        socket->write(request);
        socket->write(Request(7));
        EXPECT_TRUE(WaitFor([&] { return received.endsWith(DefaultId()); }));
        return received.left(received.size() - 36);
    }

    std::unique_ptr<sim::Sensor> sensor;
    std::unique_ptr<sim::TcpServer> server;
    std::unique_ptr<QTcpSocket> socket;
    QByteArray received;
};

} // namespace simtest
