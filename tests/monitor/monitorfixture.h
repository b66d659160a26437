#pragma once

// The program's panels with the monitor's state reset, the monitor on show, and the
// simulated sensor reached over an in-process line, real TCP on loopback or a real
// pseudo-terminal.

#include "tests/panels/programfixture.h"

#include "link/frame.h"
#include "link/serialports.h"
#include "monitor/monitoring.h"
#include "monitor/monitorpanel.h"
#include "panels/chartbuffers.h"
#include "sim/framelog.h"
#include "sim/memory.h"
#include "sim/model.h"
#include "sim/ptyline.h"
#include "sim/tcpserver.h"

#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <vector>

namespace monitortest {

using namespace programtest;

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

class MonitorTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        app::SetProgramPaths(dir.path()); // the serial port numbers are kept there
        monitor::ResetMonitorState();
        panels::ResetScopeState();
    }
    void TearDown() override {
        link::CloseLink(); // the program lets go of the line before its far end goes
        ui::ProcessSystemEvents();
        pty.reset();
        server.reset();
        ProgramTest::TearDown();
        monitor::ResetMonitorState();
        panels::ResetScopeState();
    }

    int M() const { return h().monitorpanel; }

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
            ASSERT_TRUE(pty->Open(dir.filePath("pelko-sensor"))) << pty->ErrorString().toStdString();
            link::linkState.comprotocol = 0;
            link::linkState.comport = static_cast<uint16_t>(link::AddSerialDevice(pty->LinkPath()));
            ASSERT_GT(link::linkState.comport, 0);
            link::linkState.baudrate = static_cast<uint16_t>(sensor->BaudIndex());
        }
        link::ConnectWithCurrentSettings();
        ASSERT_EQ(link::transfer.comecho, 1);
        sensor->Log().Clear();
    }

    // Parts pass the sensor, which evaluates on its own trigger and sends one frame each.
    void PartsPass(double perSecond, int lengthMs = 5) {
        sensor->Model().ram.para[sim::PARA_TRIGGER] = sim::TRIG_SELF;
        sim::Conveyor c;
        c.enabled = true;
        c.partsPerSecond = perSecond;
        c.partLengthMs = lengthMs;
        sensor->SetConveyor(c);
    }

    // The monitor on show in place of the main panel, with its button usable.
    void OpenMonitor() {
        ui::SetCtrlAttribute(h().mainpanel, uir::MAINP::ButtonMonitor, ui::attr::Visible, 1);
        Click(h().mainpanel, uir::MAINP::ButtonMonitor);
        Flush();
        ASSERT_TRUE(ui::IsPanelVisible(M()));
    }

    // Runs step on every tick of a timer while a callback is busy (the monitoring loop);
    // the timer ticks inside the loop's waits. A step that never finishes fails the test
    // after limitMs and stops the loop.
    void WhileBusy(std::function<bool()> step, int limitMs = 10000) {
        QTimer* timer = new QTimer(ui::PanelWidget(M()));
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

    void SetTeachRow(double setPoint, double tolerance, double ppTolerance) {
        const int tt = h().ttpanel;
        ui::SetTableCellVal(tt, uir::TTP::TeachTable, ui::MakePoint(1, 1), setPoint);
        ui::SetTableCellVal(tt, uir::TTP::TeachTable, ui::MakePoint(2, 1), tolerance);
        ui::SetTableCellVal(tt, uir::TTP::TeachTable, ui::MakePoint(3, 1), ppTolerance);
    }

    // The newest values of the history: the last of them at index 999.
    static void SetNewest(const std::vector<double>& values) {
        double* trend = panels::chartBuffers.trendBufGF;
        std::copy(values.begin(), values.end(), trend + panels::trendLength - values.size());
    }

    void SetTrendValues(int n) { ui::SetCtrlVal(M(), uir::MONITORP::EditTrendValues, n); }

    double Value(int control) const {
        double v = -1.0;
        ui::GetCtrlVal(M(), control, &v);
        return v;
    }
    int Background(int control) const {
        int c = -1;
        ui::GetCtrlAttribute(M(), control, ui::attr::TextBgColor, &c);
        return c;
    }
    QList<double> Trace() const {
        QList<double> points;
        ui::GetStripChartTrace(M(), uir::MONITORP::GraphMonitor, 0, &points);
        return points;
    }
    std::pair<double, double> YRange() const {
        ui::ScaleMode mode = ui::ScaleMode::AutoScale;
        double lo = -1.0;
        double hi = -1.0;
        ui::GetAxisScalingMode(M(), uir::MONITORP::GraphMonitor, ui::Axis::LeftY, &mode, &lo, &hi);
        EXPECT_EQ(mode, ui::ScaleMode::Manual);
        return {lo, hi};
    }
    int PointsPerScreen() const {
        int n = -1;
        ui::GetCtrlAttribute(M(), uir::MONITORP::GraphMonitor, ui::attr::PointsPerScreen, &n);
        return n;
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

    // The gloss factors of the frames the sensor sent by itself, in order.
    QList<double> SentGlossFactors() const {
        QByteArray stream;
        for (const sim::LogEntry& e : sensor->Log().EntriesOf(sim::LogDirection::Unsolicited)) {
            stream += e.bytes;
        }
        QList<double> gf;
        for (qsizetype at = 0; at + 36 <= stream.size(); at += 36) {
            const auto word = [&](int i) {
                return (static_cast<uint8_t>(stream[at + 2 * i]) << 8) |
                       static_cast<uint8_t>(stream[at + 2 * i + 1]);
            };
            if (word(0) == link::ECHO_HEAD) {
                gf.append(word(7) / 10.0);
            }
        }
        return gf;
    }

    // Values of the history that are not the zeros a reset left.
    static int FilledTrendValues() {
        int n = 0;
        for (double v : panels::chartBuffers.trendBufGF) {
            n += v != 0.0 ? 1 : 0;
        }
        return n;
    }

    QTemporaryDir dir;
    std::unique_ptr<sim::TcpServer> server;
    std::unique_ptr<sim::PtyLine> pty;
};

} // namespace monitortest
