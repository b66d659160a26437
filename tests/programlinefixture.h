#pragma once

// The program's panels (programfixture.h) with the simulated sensor reached over an
// in-process line, real TCP on loopback or a real pseudo-terminal, and the helpers of the
// tests that watch a loop while it runs.

#include "tests/frames.h"
#include "tests/programfixture.h"
#include "tests/simline.h"

#include "link/frame.h"
#include "link/serialports.h"
#include "sim/framelog.h"
#include "sim/model.h"
#include "sim/ptyline.h"
#include "sim/tcpserver.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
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

    // Runs step on every tick of a timer while a callback is busy (a loop of the
    // program); the timer ticks inside the loop's waits. A step that never finishes fails
    // the test after limitMs and stops the loop.
    void WhileBusy(std::function<bool()> step, int limitMs = 10000) {
        QTimer* timer = new QTimer(ui::PanelWidget(h().mainpanel));
        auto* started = new QElapsedTimer;
        started->start();
        QObject::connect(timer, &QTimer::timeout, timer, [timer, step, started, limitMs] {
            if (step()) {
                timer->stop();
                delete started;
            } else if (started->elapsed() > limitMs) {
                ADD_FAILURE() << "the step did not come about within " << limitMs << " ms";
                link::transfer.poll = 0;
                timer->stop();
                delete started;
            }
        });
        timer->start(5);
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
