// Monitoring against the simulated sensor with parts passing: every frame it sends
// reaches the trend, STOP and leaving end the loop with exactly one StopAutoSend, and no
// second exchange starts while one waits.

#include "tests/monitor/monitorfixture.h"

namespace {

using namespace monitortest;
namespace MP = uir::MONITORP;
using Requests_t = QList<std::pair<int, int>>;

const Requests_t startThenStop = {{link::ORD_AUTOSEND, 1}, {link::ORD_AUTOSEND, 0}};

class Monitoring : public MonitorTest, public testing::WithParamInterface<SimLine> {
protected:
    // The history ends with the first frames the sensor sent, in order, none left out.
    void ExpectTrendEndsWithSentFrames(int atLeast) {
        const QList<double> sent = SentGlossFactors();
        const int shown = FilledTrendValues();
        ASSERT_GE(shown, atLeast);
        ASSERT_LE(shown, sent.size());
        const double* trend = panels::chartBuffers.trendBufGF;
        for (int i = 0; i < shown; ++i) {
            ASSERT_EQ(trend[panels::trendLength - shown + i], sent[i]) << "frame " << i;
        }
        // The latest shown frame is in the displays.
        EXPECT_DOUBLE_EQ(Value(MP::DispMonitorGf), sent[shown - 1]);
    }
};

TEST_P(Monitoring, FramesArriveUntilStopWhichSendsStopAutoSendOnce) {
    ConnectOver(GetParam());
    PartsPass(200.0);
    OpenMonitor();
    monitor::ResetMonitor();
    sensor->Log().Clear();

    std::map<int, int> dimmedWhileRunning;
    int colourWhileRunning = -1;
    const auto triggerLamp = [&] {
        int lit = -1;
        ui::GetCtrlVal(h().datapanel, uir::DATAP::LedTrig, &lit);
        return lit;
    };
    int lampWhileRunning = -1;
    const WhileBusy duringLoop([&] {
        if (FilledTrendValues() < 20) {
            return false;
        }
        lampWhileRunning = triggerLamp();
        for (int c : {MP::ButtonStartMonitor, MP::ButtonMonitorClose, MP::ButtonStopMonitor,
                      MP::ButtonMonitorReset, MP::EditTrendValues}) {
            dimmedWhileRunning[c] = Dimmed(M(), c);
        }
        ui::GetCtrlAttribute(M(), MP::ButtonStartMonitor, ui::attr::CmdButtonColor,
                             &colourWhileRunning);
        Click(M(), MP::ButtonStopMonitor);
        return true;
    });
    Click(M(), MP::ButtonStartMonitor);
    Flush(); // the start button's callback runs the loop in here

    EXPECT_EQ(dimmedWhileRunning, (std::map<int, int>{{MP::ButtonStartMonitor, 1},
                                                      {MP::ButtonMonitorClose, 1},
                                                      {MP::ButtonStopMonitor, 0},
                                                      {MP::ButtonMonitorReset, 0},
                                                      {MP::EditTrendValues, 0}}));
    EXPECT_EQ(colourWhileRunning, 0xFF0000);
    // Every passing part triggers the sensor; once monitoring ends no trigger is current.
    EXPECT_EQ(lampWhileRunning, 1);
    EXPECT_EQ(triggerLamp(), 0) << "LED TRIG still lit after monitoring stopped";
    WaitForRequests(2);
    EXPECT_EQ(Requests(), startThenStop);
    ExpectTrendEndsWithSentFrames(20);

    // Stopped, not left: the monitor stays, usable again; the sensor has fallen silent.
    EXPECT_TRUE(ui::IsPanelVisible(M()));
    EXPECT_FALSE(ui::IsPanelVisible(h().mainpanel));
    EXPECT_EQ(Dimmed(M(), MP::ButtonStartMonitor), 0);
    int colour = -1;
    ui::GetCtrlAttribute(M(), MP::ButtonStartMonitor, ui::attr::CmdButtonColor, &colour);
    EXPECT_EQ(colour, 0xE0E0E0);
    EXPECT_TRUE(ui::WaitUntil([&] { return !sensor->AutoSending(); }, 5.0));
    EXPECT_TRUE(popups.shown().isEmpty());
}

// The close box while the loop runs: the loop ends first, StopAutoSend goes once, and
// only then the main panel comes back.
TEST_P(Monitoring, ClosingDuringMonitoringStopsTheLoopFirstAndSendsStopAutoSendOnce) {
    ConnectOver(GetParam());
    PartsPass(200.0);
    OpenMonitor();
    monitor::ResetMonitor();
    sensor->Log().Clear();

    bool stillShownAfterClose = false;
    const WhileBusy duringLoop([&] {
        if (FilledTrendValues() < 5) {
            return false;
        }
        ui::PanelWidget(M())->close();
        ui::PanelWidget(M())->close(); // a second press changes nothing
        stillShownAfterClose = ui::IsPanelVisible(M());
        return true;
    });
    Click(M(), MP::ButtonStartMonitor);
    Flush();

    EXPECT_TRUE(stillShownAfterClose); // until the loop has ended
    WaitForRequests(2);
    EXPECT_EQ(Requests(), startThenStop);
    EXPECT_FALSE(ui::IsPanelVisible(M()));
    EXPECT_TRUE(ui::IsPanelVisible(h().mainpanel));
    EXPECT_EQ(link::transfer.poll, 0);
    EXPECT_EQ(Dimmed(h().mainpanel, uir::MAINP::ButtonGo), 0);
    ExpectTrendEndsWithSentFrames(5);
    EXPECT_TRUE(monitor::monitorState.running == false);
}

// A line that goes away while parts are awaited: the loop ends, and the main window
// comes back with the time-out in its status line.
TEST_P(Monitoring, LostLineEndsMonitoringAndShowsTheMainWindow) {
    ConnectOver(GetParam());
    PartsPass(200.0);
    OpenMonitor();
    const WhileBusy duringLoop([&] {
        if (FilledTrendValues() < 3) {
            return false;
        }
        if (GetParam() == SimLine::Tcp) {
            server->DropClient();
        } else if (GetParam() == SimLine::Pty) {
            pty->Vanish();
        } else {
            opener->pipes.back()->end->Close();
        }
        return true;
    });
    Click(M(), MP::ButtonStartMonitor);
    Flush();

    EXPECT_EQ(link::transfer.poll, 0);
    EXPECT_FALSE(ui::IsPanelVisible(M()));
    EXPECT_TRUE(ui::IsPanelVisible(h().mainpanel));
    EXPECT_TRUE(ui::IsPanelVisible(h().interfacepanel));
    QString status;
    ui::GetCtrlVal(h().datapanel, uir::DATAP::DispStatus, &status);
    EXPECT_EQ(status, QStringLiteral("TIMEOUT"));
    EXPECT_EQ(Dimmed(M(), MP::ButtonStartMonitor), 0);
}

// A data frame of automatic sending with the given GF in tenths; head is word 0.
QByteArray AutoSendFrame(uint16_t gfTenths, uint16_t head = link::ECHO_HEAD) {
    return AutoSentFrame(sim::DATA_GF, gfTenths, head);
}

// Frames that come together in one read, split frames, stray bytes and a frame with a
// wrong header: every whole data frame is shown, in order, and only those.
TEST_P(Monitoring, FramesInBurstsAndAmongStrayBytesAreAllShown) {
    ConnectOver(GetParam());
    sensor->Model().ram.para[sim::PARA_TRIGGER] = sim::TRIG_SELF; // no parts pass
    OpenMonitor();
    monitor::ResetMonitor();
    const QByteArray stream = AutoSendFrame(501) + AutoSendFrame(502) + QByteArray("\xDE\xAD", 2) +
                              AutoSendFrame(503) + AutoSendFrame(999, 0x00BB) + AutoSendFrame(504) +
                              AutoSendFrame(505).left(20);
    int stage = 0;
    const WhileBusy duringLoop([&] {
        if (!sensor->AutoSending()) {
            return false;
        }
        if (stage == 0) {
            sensor->InjectBytes(stream);
            stage = 1;
        } else if (stage == 1 && FilledTrendValues() == 4) {
            sensor->InjectBytes(AutoSendFrame(505).mid(20)); // the rest of the split frame
            stage = 2;
        } else if (stage == 2 && FilledTrendValues() >= 5) {
            Click(M(), MP::ButtonStopMonitor);
            return true;
        }
        return false;
    });
    Click(M(), MP::ButtonStartMonitor);
    Flush();

    const double* trend = panels::chartBuffers.trendBufGF;
    EXPECT_EQ(QList<double>(trend + 995, trend + 1000),
              QList<double>({50.1, 50.2, 50.3, 50.4, 50.5}));
    EXPECT_EQ(FilledTrendValues(), 5);
}

INSTANTIATE_TEST_SUITE_P(Lines, Monitoring,
                         testing::Values(SimLine::InProcess, SimLine::Tcp, SimLine::Pty),
                         SimLineName);

// A sensor that takes its time over each reply.
class LeavingTheMonitor : public MonitorTest {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        opener.reset();
        sim::SensorSettings settings;
        settings.noise = false;
        settings.replyLatencyMs = 100;
        sensor = std::make_unique<sim::Sensor>(settings);
        opener = std::make_unique<SimOpener>(sensor.get());
    }
};

// The live loop is still waiting for a reply when the operator opens the monitor and
// closes it again at once: no StopAutoSend goes out in the middle of that exchange, and
// the live loop ends without a time-out.
TEST_F(LeavingTheMonitor, NoExchangeStartsWhileAnotherWaits) {
    Connect();
    bool closedWhileWaiting = false;
    const WhileBusy duringLoop([&] {
        // A GETDATA request has reached the sensor and its reply is not in yet.
        if (sensor->Log().RequestOrders().isEmpty()) {
            return false;
        }
        Click(h().mainpanel, uir::MAINP::ButtonMonitor);
        ui::PanelWidget(M())->close();
        closedWhileWaiting = true;
        return true;
    });
    ui::SetCtrlAttribute(h().mainpanel, uir::MAINP::ButtonMonitor, ui::attr::Visible, 1);
    Click(h().mainpanel, uir::MAINP::ButtonGo);
    Flush();

    ASSERT_TRUE(closedWhileWaiting);
    for (int order : sensor->Log().RequestOrders()) {
        EXPECT_EQ(order, link::ORD_GETDATA);
    }
    QString status;
    ui::GetCtrlVal(h().datapanel, uir::DATAP::DispStatus, &status);
    EXPECT_NE(status, QStringLiteral("TIMEOUT"));
    EXPECT_FALSE(ui::IsPanelVisible(M()));
    EXPECT_TRUE(ui::IsPanelVisible(h().mainpanel));
    EXPECT_EQ(Dimmed(h().mainpanel, uir::MAINP::ButtonGo), 0);
}

// A burst of parts far faster than the monitor paints (over the in-process line: a paced
// serial line carries no burst): every frame goes into the scope's chart buffers and the
// gloss-factor history, and the trend and the displays end at the last part.
TEST_F(MonitorTest, EveryFrameOfABurstReachesTheScopeAndTheHistory) {
    Connect();
    sensor->Model().ram.para[sim::PARA_TRIGGER] = sim::TRIG_SELF; // no parts pass
    OpenMonitor();
    monitor::ResetMonitor();
    SetTrendValues(1000);
    constexpr int burst = 1200;
    const double lastGf = BurstGf(burst - 1);
    bool injected = false;
    const WhileBusy duringMonitoring(
        [&] {
            if (!injected && sensor->AutoSending()) {
                sensor->InjectBytes(BurstOfFrames(burst));
                injected = true;
            } else if (injected && panels::chartBuffers.trendBufGF[999] == lastGf) {
                Click(M(), MP::ButtonStopMonitor);
                return true;
            }
            return false;
        },
        20.0);
    Click(M(), MP::ButtonStartMonitor);
    Flush();

    ExpectScopeHoldsEveryFrameOfBurst(burst);
    EXPECT_DOUBLE_EQ(Value(MP::DispMonitorGf), lastGf);
    EXPECT_DOUBLE_EQ(Number(h().datapanel, uir::DATAP::DispGF), lastGf);
    const QList<double> trend = Trace();
    ASSERT_EQ(trend.size(), 1000);
    EXPECT_DOUBLE_EQ(trend.last(), lastGf);
    EXPECT_DOUBLE_EQ(trend.first(), BurstGf(burst - 1000));
}

} // namespace
