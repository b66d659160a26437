#pragma once

// The program's panels (programfixture.h) with the simulated sensor reached over an
// in-process line, real TCP on loopback or a real pseudo-terminal, and the helpers of the
// tests that watch a loop while it runs.

#include "tests/panels/programfixture.h"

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

enum class Line { InProcess, Tcp, Pty };

inline const char* LineName(Line line) {
    switch (line) {
    case Line::Tcp:
        return "Tcp";
    case Line::Pty:
        return "Pty";
    default:
        return "InProcess";
    }
}

// A data frame of automatic sending as the sensor sends it: word 0 is head, word 1 the
// order code, the given data word (sim::DATA_GF, ...) holds value, no vector detected.
inline QByteArray AutoSentFrame(int word, uint16_t value, uint16_t head = link::ECHO_HEAD) {
    QByteArray f(36, '\0');
    const auto put = [&](int w, uint16_t v) {
        f[2 * w] = static_cast<char>(v >> 8);
        f[2 * w + 1] = static_cast<char>(v & 0xFF);
    };
    put(0, head);
    put(1, link::ORD_AUTOSEND);
    put(sim::DATA_VEC, 255);
    put(word, value);
    return f;
}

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
        const auto gf = static_cast<uint16_t>(1 + i % 4000);
        f[2 * sim::DATA_GF] = static_cast<char>(gf >> 8);
        f[2 * sim::DATA_GF + 1] = static_cast<char>(gf & 0xFF);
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

class SimLineTest : public ProgramTest {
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
    void ConnectOver(Line line) {
        if (line == Line::InProcess) {
            Connect();
            return;
        }
        opener.reset(); // the real serial ports and TCP from here on
        if (line == Line::Tcp) {
            server = std::make_unique<sim::TcpServer>(sensor.get());
            ASSERT_TRUE(server->Listen());
            link::linkState.comprotocol = 1;
            link::linkState.ipBuf = QStringLiteral("127.0.0.1");
            link::linkState.portNumStr = QString::number(server->Port());
        } else {
            pty = std::make_unique<sim::PtyLine>(sensor.get());
            ASSERT_TRUE(pty->Open(dir.filePath("pelko-sensor")))
                << pty->ErrorString().toStdString();
            link::linkState.comprotocol = 0;
            link::linkState.comport = static_cast<uint16_t>(link::AddSerialDevice(pty->LinkPath()));
            ASSERT_GT(link::linkState.comport, 0);
            link::linkState.baudrate = static_cast<uint16_t>(sensor->BaudIndex());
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
            out.append({(static_cast<uint8_t>(r[2]) << 8) | static_cast<uint8_t>(r[3]),
                        (static_cast<uint8_t>(r[4]) << 8) | static_cast<uint8_t>(r[5])});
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
