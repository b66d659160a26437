#pragma once

#include "app/programpaths.h"
#include "link/connection.h"
#include "link/linkstate.h"
#include "link/serialports.h"
#include "sim/faults.h"
#include "sim/ptyline.h"
#include "sim/sensor.h"
#include "sim/tcpserver.h"
#include "tests/link/linkfixture.h"

#include <QTemporaryDir>

#include <memory>

// The program's link against the simulated sensor, over real TCP on loopback or over a
// real pseudo-terminal that the program opens as its serial port.
enum class SimLine { Tcp, Pty };

inline const char* SimLineName(SimLine line) {
    return line == SimLine::Tcp ? "Tcp" : "Pty";
}

class SimLinkTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        app::SetProgramPaths(dir.path());
        sim::SensorSettings settings;
        settings.noise = false;
        settings.frameGapMs = 20;
        sensor = std::make_unique<sim::Sensor>(settings);
    }
    void TearDown() override {
        LinkTest::TearDown(); // the program lets go of the line first
        pty.reset();
        server.reset();
        sensor.reset();
    }

    // Puts the line's settings into linkState as the interface panel would.
    void Start(SimLine line, bool pacing = false) {
        if (line == SimLine::Tcp) {
            server = std::make_unique<sim::TcpServer>(sensor.get());
            ASSERT_TRUE(server->Listen());
            link::linkState.comprotocol = 1;
            link::linkState.ipBuf = "127.0.0.1";
            link::linkState.portNumStr = QString::number(server->Port());
        } else {
            pty = std::make_unique<sim::PtyLine>(sensor.get());
            pty->SetPacing(pacing);
            ASSERT_TRUE(pty->Open(dir.filePath("pelko-sensor")))
                << pty->ErrorString().toStdString();
            link::linkState.comprotocol = 0;
            link::linkState.comport = static_cast<uint16_t>(link::AddSerialDevice(pty->LinkPath()));
            ASSERT_GT(link::linkState.comport, 0);
            link::linkState.baudrate = static_cast<uint16_t>(sensor->BaudIndex());
        }
    }

    // Connects and checks the line; the sensor's log starts empty afterwards.
    void Connect() {
        link::ConnectWithCurrentSettings();
        ASSERT_EQ(link::transfer.comecho, 1) << panels.calls.join(" ").toStdString();
        sensor->Log().Clear();
        panels.calls.clear();
    }

    void AddFault(const char* rule) {
        sim::FaultRule r;
        ASSERT_EQ(sim::ParseFaultRule(rule, &r), QString());
        sensor->AddFault(r);
    }

    QList<int> Orders() const { return sensor->Log().RequestOrders(); }
    // Word 2 (the row or block) of each request.
    QList<int> Rows() const {
        QList<int> rows;
        for (const QByteArray& r : sensor->Log().Requests()) {
            rows << ((static_cast<uint8_t>(r[4]) << 8) | static_cast<uint8_t>(r[5]));
        }
        return rows;
    }

    QTemporaryDir dir;
    std::unique_ptr<sim::Sensor> sensor;
    std::unique_ptr<sim::TcpServer> server;
    std::unique_ptr<sim::PtyLine> pty;
};

class SimLineTest : public SimLinkTest, public ::testing::WithParamInterface<SimLine> {};
