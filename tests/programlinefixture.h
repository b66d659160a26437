#pragma once

// The program's panels (programfixture.h) with the simulated sensor reached over an
// in-process line, real TCP on loopback or a real pseudo-terminal, and what the sensor
// took and sent, for the tests that watch a loop while it runs (with WhileBusy).

#include "tests/frames.h"
#include "tests/programfixture.h"
#include "tests/simline.h"

#include "link/frame.h"
#include "sim/framelog.h"
#include "sim/model.h"
#include "sim/ptyline.h"
#include "sim/tcpserver.h"

#include <QTemporaryDir>

#include <memory>

namespace programtest {

class ProgramLineTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        app::SetProgramPaths(dir.path()); // the serial port numbers are kept there
    }
    void TearDown() override {
        link::CloseLink(); // the program lets go of the line before its far end goes
        ui::ProcessSystemEvents();
        pty.reset();
        server.reset();
        ProgramTest::TearDown();
    }

    // Connects over the given line and checks it, as the interface panel would.
    void ConnectOver(SimLine line) {
        if (line == SimLine::InProcess) {
            Connect();
            return;
        }
        opener.reset(); // the real serial ports and TCP from here on
        if (line == SimLine::Tcp) {
            server = simline::ListenOnLoopback(sensor.get());
            ASSERT_TRUE(server);
            simline::SetLinkToTcp(server->Port());
        } else {
            pty = simline::OpenPty(sensor.get(), dir.filePath("pelko-sensor"), true);
            ASSERT_TRUE(pty);
            ASSERT_NO_FATAL_FAILURE(simline::SetLinkToPty(pty->LinkPath(), sensor->BaudIndex()));
        }
        link::ConnectWithCurrentSettings();
        ASSERT_EQ(link::transfer.comecho, 1);
        sensor->Log().Clear();
    }

    // The requests the sensor took, as order code and word 2 (on or off for ORD_AUTOSEND).
    QList<std::pair<int, int>> Requests() const {
        QList<std::pair<int, int>> out;
        for (const QByteArray& r : sensor->Log().Requests()) {
            out.append({Word(r, 1), Word(r, 2)});
        }
        return out;
    }

    // Waits until the sensor has taken n requests (a serial line hands them over a little
    // later than the program wrote them); then what is pending is handled once more.
    void WaitForRequests(int n) {
        EXPECT_TRUE(ui::WaitUntil([&] { return Requests().size() >= n; }, 10.0))
            << "requests: " << Requests().size();
        Flush();
    }

    // The bytes the sensor sent by itself, in order.
    QByteArray SentStream() const {
        QByteArray stream;
        for (const sim::LogEntry& e : sensor->Log().EntriesOf(sim::LogDirection::Unsolicited)) {
            stream += e.bytes;
        }
        return stream;
    }

    QTemporaryDir dir;
    std::unique_ptr<sim::TcpServer> server;
    std::unique_ptr<sim::PtyLine> pty;
};

} // namespace programtest
