#pragma once

// The program's panels (programfixture.h) with the simulated sensor reached over an
// in-process line, real TCP on loopback or a real pseudo-terminal, and what the sensor
// took and sent, for the tests that watch a loop while it runs (with WhileBusy).

#include "tests/frames.h"
#include "tests/programfixture.h"
#include "tests/simline.h"

#include "link/frame.h"
#include "panels/chartbuffers.h"
#include "sim/framelog.h"
#include "sim/model.h"
#include "sim/ptyline.h"
#include "sim/tcpserver.h"

#include <QTemporaryDir>

#include <memory>

namespace programtest {

// A burst of frames of automatic sending in which NORM and GF change from frame to frame,
// so that a frame left out of a buffer shows as a gap.
inline uint16_t BurstNorm(int i) {
    return static_cast<uint16_t>(100 + i % 800);
}
inline double BurstGf(int i) {
    return (1 + i % 4000) / 10.0;
}
inline QByteArray BurstOfFrames(int count) {
    QByteArray frames;
    for (int i = 0; i < count; ++i) {
        QByteArray f = AutoSentFrame(sim::DATA_NORM, BurstNorm(i));
        PutWord(f, sim::DATA_GF, static_cast<uint16_t>(1 + i % 4000));
        frames += f;
    }
    return frames;
}

// After a burst of count frames (count >= 1000): the scope's NORM and GF chart buffers
// hold its last 100 frames and the gloss-factor history its last 1000, one by one.
inline void ExpectScopeHoldsEveryFrameOfBurst(int count) {
    const panels::ChartBuffers& b = panels::chartBuffers;
    for (int k = 0; k < panels::chartSamples; ++k) {
        const int frame = count - panels::chartSamples + k;
        ASSERT_EQ(b.normbuf[3 * k], BurstNorm(frame)) << "NORM of frame " << frame;
        ASSERT_DOUBLE_EQ(b.gfbuf[3 * k], BurstGf(frame)) << "GF of frame " << frame;
    }
    for (int k = 0; k < panels::trendLength; ++k) {
        const int frame = count - panels::trendLength + k;
        ASSERT_DOUBLE_EQ(b.trendBufGF[k], BurstGf(frame)) << "history, frame " << frame;
    }
}

class ProgramLineTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        program::SetProgramPaths(dir.path()); // the serial port numbers are kept there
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
