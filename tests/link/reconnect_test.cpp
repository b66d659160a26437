// Reconnecting by itself against the simulated sensor: the TCP server closed and opened
// again, the pseudo-terminal's link removed and made again to another device (an adapter
// plugged into another socket), the sensor falling silent. What an attempt asks of the
// sensor, that the retries sleep between attempts, stop when told and keep out of an
// exchange that waits; and the choice in the settings file.

#include "link/com232.h"
#include "link/diagnostics.h"
#include "link/frame.h"
#include "link/reconnect.h"
#include "link/serialports.h"
#include "link/transactions.h"
#include "tests/link/simfixture.h"
#include "ui/eventwait.h"
#include "ui/timer.h"

#include <QFile>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The program's 2 s between attempts shortened, so that the waits for several attempts
// stay short; every wait is a multiple of it.
constexpr int intervalMs = 500;
constexpr double intervalSeconds = intervalMs / 1000.0;

class ReconnectTest : public LinkLineTest {
protected:
    void SetUp() override {
        LinkLineTest::SetUp();
        ShortTimes(0.5);
        Start(GetParam());
        if (GetParam() == SimLine::Tcp) {
            tcpPort = server->Port();
        }
        link::SetReconnectEnabled(true);
        link::SetReconnectInterval(intervalMs);
        if (GetParam() == SimLine::Pty) {
            // Held from before the link opens it: once the link has the port, its exclusive
            // lock refuses every further open to anyone but root.
            oldDevice = pty->DevicePath();
            heldDevice =
                ::open(QFile::encodeName(oldDevice).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            ASSERT_GE(heldDevice, 0) << oldDevice.toStdString() << ": " << std::strerror(errno);
        }
        Connect();
    }
    void TearDown() override {
        if (heldDevice >= 0) {
            ::close(heldDevice);
        }
        LinkLineTest::TearDown();
    }

    // The sensor goes away: its server closes, or its adapter is pulled.
    void LoseLine() {
        if (GetParam() == SimLine::Tcp) {
            server.reset();
        } else {
            // The old device stays taken (held since SetUp), so the adapter must come back
            // as another one.
            ASSERT_GE(heldDevice, 0);
            pty->Vanish();
        }
    }

    // The sensor is back: the server listens on its port again, or the adapter is plugged
    // in anew, under the same stable name.
    void BringLineBack() {
        if (GetParam() == SimLine::Tcp) {
            server = std::make_unique<sim::TcpServer>(sensor.get());
            ASSERT_TRUE(server->Listen(QHostAddress::LocalHost, tcpPort));
        } else {
            const QString name = pty->LinkPath();
            ASSERT_TRUE(pty->Open(name)) << pty->ErrorString().toStdString();
            ASSERT_NE(pty->DevicePath(), oldDevice);
        }
    }

    static bool WaitForAttempts(int n, double limit) {
        return ui::WaitUntil([n] { return link::ReconnectAttempts() >= n; }, limit);
    }

    // One polled data frame, as the live loop asks for it, with its time-out reaction.
    static void RequestDataFrame() {
        link::frameBuffers.order = link::ORD_GETDATA;
        link::FillTxBuf(link::ORD_GETDATA, 0, 0, 0);
        link::GetDataFrame();
        if (link::linkState.bytesToRead != 0) {
            link::SetPopupTimeout();
        }
    }

    QString LastStatus() const {
        const QStringList texts = panels.Statuses();
        return texts.isEmpty() ? QString() : texts.last();
    }

    quint16 tcpPort = 0;
    QString oldDevice;
    int heldDevice = -1;
};

TEST_P(ReconnectTest, ALostLineComesBackWithTheIdentificationOnly) {
    const QByteArray before = link::transfer.version;
    LoseLine();
    ASSERT_TRUE(ui::WaitUntil([] { return link::Reconnecting(); }, 5.0));
    EXPECT_EQ(LastStatus(), link::reconnectingText);
    ASSERT_TRUE(WaitForAttempts(1, 3 * intervalSeconds));
    EXPECT_TRUE(link::Reconnecting()); // nobody there yet
    // Why the line does not open shows in the counters block and the report.
    EXPECT_FALSE(link::diagnostics.lastOpenFailure.text.isEmpty());
    EXPECT_EQ(link::diagnostics.reconnectAttempts,
              static_cast<uint64_t>(link::ReconnectAttempts()));

    sensor->SetIdentification("GLOSS LINE 4 BACK");
    sensor->Log().Clear();
    panels.calls.clear();
    BringLineBack();
    ASSERT_TRUE(ui::WaitUntil([] { return !link::Reconnecting(); }, 4 * intervalSeconds));

    EXPECT_EQ(link::linkState.ret, 0);
    EXPECT_NE(link::transfer.version, before);
    EXPECT_EQ(link::IdentificationText(
                  reinterpret_cast<const uint8_t*>(link::transfer.version.constData())),
              "GLOSS LINE 4 BACK");
    // Automatic sending stopped and the identification: no upload into the panels, no
    // live loop started, the accept button not proven by it.
    EXPECT_EQ(Orders(), (QList<int>{link::ORD_AUTOSEND, link::ORD_GETVERSION}));
    EXPECT_EQ(panels.Count("ShowReceivedSet"), 0);
    EXPECT_EQ(panels.Count("LineCheckPassed"), 0);
    EXPECT_EQ(panels.Count("ShowChildPanel:1"), 0);
    EXPECT_EQ(LastStatus(), "GLOSS LINE 4 BACK");
    EXPECT_EQ(link::transfer.poll, 0);
    EXPECT_TRUE(link::diagnostics.errors.back().text.startsWith("reconnected after"));

    RequestDataFrame();
    EXPECT_EQ(link::linkState.bytesToRead, 0);
}

// The attempts come one an interval, not faster (what the retrying costs in processor
// time is reconnect_bench's figure).
TEST_P(ReconnectTest, RetriesWaitAnIntervalBetweenAttempts) {
    LoseLine();
    ASSERT_TRUE(WaitForAttempts(1, 3 * intervalSeconds));
    const int first = link::ReconnectAttempts();
    const size_t listed = link::diagnostics.errors.size();
    const double t0 = ui::Timer();
    ASSERT_TRUE(WaitForAttempts(first + 2, 4 * intervalSeconds));
    EXPECT_GE(ui::Timer() - t0, 1.5 * intervalSeconds); // two intervals, less the first one's start
    EXPECT_TRUE(link::Reconnecting());
    // Failed attempts do not push the failure that lost the line out of the report.
    EXPECT_EQ(link::diagnostics.errors.size(), listed);
}

// Each way of ending the retrying ends it for good; and with the choice off a lost line
// is left as it always was.
TEST_P(ReconnectTest, RetryingEndsWhenTold) {
    const struct {
        const char* how;
        std::function<void()> end;
        const char* status; // what the status displays show afterwards
    } cases[] = {
        {"STOP", [] { link::StopReconnecting(); }, "TIMEOUT"},
        {"switched off", [] { link::SetReconnectEnabled(false); }, "TIMEOUT"},
        // The operator's attempt meets no sensor and ends in its own time-out reaction,
        // which starts no retrying: the attempt proved no line.
        {"connection attempt", [] { link::ConnectWithCurrentSettings(); }, "TIMEOUT"},
    };
    LoseLine();
    ASSERT_TRUE(ui::WaitUntil([] { return link::Reconnecting(); }, 5.0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case starts from a proven line that is lost.
        if (!link::Reconnecting()) {
            link::SetReconnectEnabled(true);
            link::NoteLineProven();
            link::NoteLineLost();
        }
        ASSERT_TRUE(link::Reconnecting());
        c.end();
        EXPECT_FALSE(link::Reconnecting());
        EXPECT_EQ(LastStatus(), c.status);
        const int attempts = link::ReconnectAttempts();
        EXPECT_FALSE(WaitForAttempts(attempts + 1, 1.5 * intervalSeconds));
    }
}

TEST_P(ReconnectTest, OffALostLineIsLeftAsItWas) {
    link::SetReconnectEnabled(false);
    LoseLine();
    RequestDataFrame(); // the time-out reaction of the lost line
    EXPECT_FALSE(link::Reconnecting());
    EXPECT_FALSE(panels.Statuses().contains(link::reconnectingText));
    EXPECT_EQ(LastStatus(), "TIMEOUT");
    EXPECT_FALSE(WaitForAttempts(1, 1.5 * intervalSeconds));
}

// A sensor that falls silent on a line that stays open: the time-out reaction starts the
// retrying, and while another exchange waits for its reply no attempt takes the buffers.
TEST_P(ReconnectTest, NoAttemptWhileAnotherExchangeWaits) {
    sensor->SetSilentAfterFrames(0);
    RequestDataFrame();
    ASSERT_TRUE(link::Reconnecting());
    EXPECT_EQ(LastStatus(), link::reconnectingText);

    link::linkState.times.replyLimit = 1.5 * intervalSeconds; // outlasts the next attempt's time
    const int attempts = link::ReconnectAttempts();
    const double t0 = ui::Timer();
    RequestDataFrame();
    ASSERT_GE(ui::Timer() - t0, 1.5 * intervalSeconds);
    EXPECT_EQ(link::ReconnectAttempts(), attempts);

    link::linkState.times.replyLimit = 0.5;
    ASSERT_TRUE(WaitForAttempts(attempts + 1, 3 * intervalSeconds));
    sensor->SetSilentAfterFrames(-1);
    ASSERT_TRUE(ui::WaitUntil([] { return !link::Reconnecting(); }, 4 * intervalSeconds));
    RequestDataFrame();
    EXPECT_EQ(link::linkState.bytesToRead, 0);
}

// A reply that is there but wrong is no lost line.
TEST_P(ReconnectTest, AWrongEchoStartsNoRetrying) {
    AddFault("wrong-echo,order=1");
    link::SendPara();
    EXPECT_EQ(link::transfer.comecho, 0);
    EXPECT_FALSE(link::Reconnecting());
}

INSTANTIATE_TEST_SUITE_P(Lines, ReconnectTest, ::testing::Values(SimLine::Tcp, SimLine::Pty),
                         SimLineName);

// The choice in the program's settings file: off unless saved on, and saving it keeps the
// file's other groups (the serial-port numbers live there too).
TEST(ReconnectSetting, OffUnlessSavedOnAndOtherGroupsKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("PelkoScope.ini");
    EXPECT_FALSE(link::LoadReconnectSetting(ini));
    link::PortMap ports;
    ports.insert(3, "/dev/serial/by-id/usb-FTDI_A10K3XYZ-if00-port0");
    ASSERT_TRUE(link::SavePortMap(ini, ports));
    for (const bool on : {true, false, true}) {
        ASSERT_TRUE(link::SaveReconnectSetting(ini, on));
        EXPECT_EQ(link::LoadReconnectSetting(ini), on);
    }
    EXPECT_EQ(link::LoadPortMap(ini), ports);

    QFile garbled(dir.filePath("garbled.ini"));
    ASSERT_TRUE(garbled.open(QIODevice::WriteOnly));
    garbled.write("[Link]\nReconnectAutomatically=perhaps\n");
    garbled.close();
    EXPECT_FALSE(link::LoadReconnectSetting(garbled.fileName()));

    // A damaged group line continued onto the next hides nothing saved after it.
    QFile damaged(dir.filePath("damaged.ini"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("[Link\\\r\nReconnectAt");
    damaged.close();
    ASSERT_TRUE(link::SaveReconnectSetting(damaged.fileName(), true));
    EXPECT_TRUE(link::LoadReconnectSetting(damaged.fileName()));
}

} // namespace
