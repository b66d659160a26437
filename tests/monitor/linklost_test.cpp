// A line lost while values come in, with RECONNECT AUTOMATICALLY on: nothing modal stands
// in the way of the retrying, the status says the line is down from the moment it is
// (RECONNECTING... in red), the values on show are not current, in the main window during
// GO and in the monitor during monitoring alike, and the sensor back is taken up again.
// A sensor that falls silent while the monitor waits for parts cannot be told from parts
// that do not come: the monitor then says when the last part came.

#include "tests/monitor/monitorfixture.h"

#include "link/linkstatus.h"
#include "link/reconnect.h"
#include "panels/programlinkpanels.h"
#include "panels/valuestate.h"

namespace {

using namespace monitortest;
namespace MP = uir::MONITORP;

enum class Loss { ServerClosed, DeviceGone, Silent };
enum class Where { MainWindow, Monitor };

struct LossCase {
    const char* name;
    Loss loss;
    Where where;
};

void PrintTo(const LossCase& c, std::ostream* os) {
    *os << c.name;
}

// The program's panels, with what the link told them in order: each status text, and the
// moment the values became not current with the state line then.
class WatchedPanels final : public link::LinkPanels {
public:
    void ShowStatus(const QString& text) override {
        program.ShowStatus(text);
        log << text;
    }
    void ValuesNotCurrent() override {
        program.ValuesNotCurrent();
        if (!log.contains(notCurrent)) {
            log << notCurrent;
            ui::GetCtrlVal(program::panelHandles.datapanel, uir::DATAP::DispValueState,
                           &stateAtLoss);
        }
    }
    void ShowInterfaceStatus(const QString& text) override { program.ShowInterfaceStatus(text); }
    void ShowChildPanel(int n) override { program.ShowChildPanel(n); }
    void GetPanelValues() override { program.GetPanelValues(); }
    void ShowReceivedSet() override { program.ShowReceivedSet(); }
    void SetPanelData() override { program.SetPanelData(); }
    void ShowGraph() override { program.ShowGraph(); }
    void HideProfileChart() override { program.HideProfileChart(); }
    void ShowProfileChart() override { program.ShowProfileChart(); }
    void ShowProfile() override { program.ShowProfile(); }
    void LineCheckPassed() override { program.LineCheckPassed(); }
    void SetWaitCursor(bool on) override { program.SetWaitCursor(on); }
    void SetButtonsDimmed(int d) override { program.SetButtonsDimmed(d); }
    bool ExchangeUnderWay() const override { return program.ExchangeUnderWay(); }

    // The status texts from the loss on.
    QStringList StatusAfterLoss() const { return log.mid(log.indexOf(notCurrent) + 1); }

    static inline const QString notCurrent = QStringLiteral("(values not current)");
    QStringList log;
    QString stateAtLoss;

private:
    panels::ProgramLinkPanels program;
};

class LostLine : public MonitorTest, public testing::WithParamInterface<LossCase> {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        link::SetLinkPanels(&watched);
    }
    void TearDown() override {
        link::ResetReconnect();
        MonitorTest::TearDown();
    }

    void Lose(Loss loss) {
        switch (loss) {
        case Loss::ServerClosed:
            server->DropClient();
            break;
        case Loss::DeviceGone:
            pty->Vanish();
            break;
        case Loss::Silent:
            sensor->SetSilentAfterFrames(0);
            break;
        }
    }

    static QString Status() { return Text(h().datapanel, uir::DATAP::DispStatus); }

    WatchedPanels watched;
};

TEST_P(LostLine, NothingModalTheStatusSaysSoAndTheValuesAreNotCurrent) {
    const LossCase& c = GetParam();
    ConnectOver(c.loss == Loss::DeviceGone ? SimLine::Pty : SimLine::Tcp);
    const QString identification = Status();
    link::SetReconnectEnabled(true);
    link::SetReconnectInterval(100);
    link::linkState.times.replyLimit = 0.3;
    int start = h().mainpanel;
    int button = uir::MAINP::ButtonGo;
    if (c.where == Where::Monitor) {
        PartsPass(100.0);
        ASSERT_NO_FATAL_FAILURE(OpenMonitor());
        start = M();
        button = MP::ButtonStartMonitor;
    }

    bool lost = false;
    const WhileBusy loop([&] {
        if (panels::valueState.shown != panels::ValuesShown::Live ||
            (c.where == Where::Monitor && panels::partHistory.total < 3)) {
            return false;
        }
        Lose(c.loss);
        lost = true;
        return true;
    });
    Click(start, button);
    Flush(); // the loop runs in here and ends with the loss
    ASSERT_TRUE(lost);
    ASSERT_TRUE(
        ui::WaitUntil([&] { return watched.log.contains(WatchedPanels::notCurrent); }, 10.0));

    EXPECT_TRUE(popups.shown().isEmpty()) << popups.shown().value(0).text.toStdString();
    // From the loss on, the status says the line is down before anything else: after the
    // time-out's TIMEOUT at once, or at once.
    const QStringList after = watched.StatusAfterLoss();
    ASSERT_FALSE(after.isEmpty());
    const int first = after.first() == link::timeoutText ? 1 : 0;
    ASSERT_GT(after.size(), first) << after.join(" | ").toStdString();
    EXPECT_EQ(after[first], link::reconnectingText) << after.join(" | ").toStdString();
    const QString stateAtLoss = watched.stateAtLoss;
    EXPECT_TRUE(stateAtLoss.startsWith("NOT CURRENT SINCE ")) << stateAtLoss.toStdString();
    EXPECT_TRUE(link::Reconnecting() || Status() == identification);
    for (int figure : {uir::DATAP::DispGF, uir::DATAP::BarChDir, uir::DATAP::GraphGF}) {
        EXPECT_EQ(Attribute(h().datapanel, figure, ui::attr::Faded), 1) << figure;
    }
    if (c.where == Where::Monitor) {
        // The monitor stays, with the same staleness as the main window and its status.
        EXPECT_TRUE(ui::IsPanelVisible(M()));
        EXPECT_EQ(Text(M(), MP::MonitorState), stateAtLoss);
        for (int figure : {MP::DispMonitorGf, MP::DispGfTrend, MP::DispBad, MP::GraphMonitor}) {
            EXPECT_EQ(Attribute(M(), figure, ui::attr::Faded), 1) << figure;
        }
        int colour = -1;
        ui::GetCtrlAttribute(M(), MP::ButtonStartMonitor, ui::attr::CmdButtonColor, &colour);
        EXPECT_EQ(colour, panels::idleStartColour);
        EXPECT_EQ(Dimmed(M(), MP::ButtonStartMonitor), 0);
    }
    if (c.loss == Loss::DeviceGone) {
        EXPECT_TRUE(stateAtLoss.endsWith("the serial device is gone (adapter unplugged?)"))
            << stateAtLoss.toStdString();
        return; // the device stays gone
    }
    // The sensor is back: the next attempt takes it up, shown where the operator looks.
    sensor->SetSilentAfterFrames(-1);
    EXPECT_TRUE(ui::WaitUntil([&] { return Status() == identification; }, 10.0))
        << Status().toStdString();
    EXPECT_FALSE(link::Reconnecting());
    EXPECT_EQ(Text(M(), MP::DispMonitorStatus), identification);
    EXPECT_TRUE(popups.shown().isEmpty());
}

const LossCase lossCases[] = {
    {"ServerClosedDuringGo", Loss::ServerClosed, Where::MainWindow},
    {"SilentSensorDuringGo", Loss::Silent, Where::MainWindow},
    {"DeviceGoneDuringGo", Loss::DeviceGone, Where::MainWindow},
    {"ServerClosedWhileMonitoring", Loss::ServerClosed, Where::Monitor},
    {"DeviceGoneWhileMonitoring", Loss::DeviceGone, Where::Monitor},
};

INSTANTIATE_TEST_SUITE_P(Cases, LostLine, testing::ValuesIn(lossCases),
                         [](const testing::TestParamInfo<LossCase>& info) {
                             return std::string(info.param.name);
                         });

// With reconnecting off, the server's message comes as it always has, and the monitor
// gives way to the main window with its status line and the connection settings.
TEST_F(MonitorTest, WithoutReconnectingTheServersMessageComesAndTheMonitorCloses) {
    ConnectOver(SimLine::Tcp);
    PartsPass(100.0);
    ASSERT_NO_FATAL_FAILURE(OpenMonitor());
    const WhileBusy loop([&] {
        if (panels::partHistory.total < 3) {
            return false;
        }
        server->DropClient();
        return true;
    });
    Click(M(), MP::ButtonStartMonitor);
    Flush();
    ASSERT_FALSE(popups.shown().isEmpty());
    EXPECT_EQ(popups.shown().first().text, "Server has closed connection!");
    EXPECT_FALSE(ui::IsPanelVisible(M()));
    EXPECT_TRUE(ui::IsPanelVisible(h().mainpanel));
}

// A sensor that falls silent while the monitor waits for parts: no part comes, which is
// all the monitor can know; it says when the last one came, nothing stands in the way of
// STOP, and the figures then show as stopped.
TEST_F(MonitorTest, ASilentSensorLeavesTheTimeOfTheLastPartOnShow) {
    ConnectOver(SimLine::Tcp);
    PartsPass(100.0);
    ASSERT_NO_FATAL_FAILURE(OpenMonitor());
    bool silent = false;
    QString partsLine;
    QDateTime newestPart;
    QString stateWhileSilent;
    const WhileBusy loop([&] {
        if (!silent) {
            if (panels::partHistory.total < 3) {
                return false;
            }
            sensor->SetSilentAfterFrames(0);
            sensor->SetConveyor({}); // nothing passes any more
            silent = true;
            return false;
        }
        partsLine = Text(M(), MP::MonitorParts);
        newestPart = panels::NewestPartTime();
        stateWhileSilent = Text(M(), MP::MonitorState);
        Click(M(), MP::ButtonStopMonitor);
        return true;
    });
    Click(M(), MP::ButtonStartMonitor);
    Flush();
    EXPECT_TRUE(partsLine.endsWith(", LAST AT " + newestPart.toString(QStringLiteral("HH:mm:ss"))))
        << partsLine.toStdString();
    EXPECT_EQ(stateWhileSilent, "LIVE");
    EXPECT_TRUE(popups.shown().isEmpty());
    EXPECT_TRUE(Text(M(), MP::MonitorState).startsWith("STOPPED - LAST VALUES "));
    EXPECT_TRUE(ui::IsPanelVisible(M()));
}

} // namespace
