#pragma once

#include "program/programpaths.h"
#include "link/connection.h"
#include "link/linkstate.h"
#include "sim/faults.h"
#include "sim/sensor.h"
#include "tests/frames.h"
#include "tests/link/linkfixture.h"
#include "tests/simline.h"

#include <QTemporaryDir>

#include <memory>

// The program's link against the simulated sensor, over real TCP on loopback or over a
// real pseudo-terminal that the program opens as its serial port.
class SimLinkTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        program::SetProgramPaths(dir.path());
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
        ASSERT_NE(line, SimLine::InProcess) << "the link tests run over real lines";
        if (line == SimLine::Tcp) {
            server = simline::ListenOnLoopback(sensor.get());
            ASSERT_TRUE(server);
            simline::SetLinkToTcp(server->Port());
        } else {
            pty = simline::OpenPty(sensor.get(), dir.filePath("pelko-sensor"), pacing);
            ASSERT_TRUE(pty);
            ASSERT_NO_FATAL_FAILURE(simline::SetLinkToPty(pty->LinkPath(), sensor->BaudIndex()));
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
            rows << Word(r, 2);
        }
        return rows;
    }

    QTemporaryDir dir;
    std::unique_ptr<sim::Sensor> sensor;
    std::unique_ptr<sim::TcpServer> server;
    std::unique_ptr<sim::PtyLine> pty;
};

// The same, once over each real line.
class LinkLineTest : public SimLinkTest, public ::testing::WithParamInterface<SimLine> {};
