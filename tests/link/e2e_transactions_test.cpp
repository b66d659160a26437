// The sensor transactions end to end against the simulated sensor, over real TCP on
// loopback and over a real pseudo-terminal: what is asked in which order (the simulator's
// frame log), what reaches the panels, and how each failure ends.

#include "link/com232.h"
#include "link/frame.h"
#include "link/transactions.h"
#include "link/transport.h"
#include "params/sensorparameters.h"
#include "sim/framelog.h"
#include "tests/link/simfixture.h"
#include "tests/qtprint.h"

#include "ui/eventwait.h"

#include <QTimer>

namespace {

QList<int> Repeat(int value, int times) {
    return QList<int>(times, value);
}

QList<int> Range(int from, int to) {
    QList<int> values;
    for (int v = from; v <= to; ++v) {
        values << v;
    }
    return values;
}

// --- Line check ----------------------------------------------------------------------

TEST_P(LinkLineTest, LineCheckShowsTheIdentificationAndUploadsTheSet) {
    Start(GetParam());
    sensor->Model().ram.para[sim::PARA_POWER] = 640;
    sensor->Model().ram.para[sim::PARA_EVALMODE] = 0;
    sensor->Model().ram.teach[4 * 7 + 0] = 912;
    sensor->Model().ram.teach[4 * 7 + 3] = 15;

    link::ConnectWithCurrentSettings();

    EXPECT_EQ(Orders(), QList<int>({link::ORD_AUTOSEND, link::ORD_GETVERSION, link::ORD_GETPARA}) +
                            Repeat(link::ORD_GETVEC, 31));
    EXPECT_EQ(Rows().mid(0, 1), QList<int>({0})); // ORD_AUTOSEND with 0: stop
    EXPECT_EQ(Rows().mid(3), Range(0, 30));
    EXPECT_EQ(panels.Statuses(), (QStringList{"TRY", "PELKO GS-100 V4.7 SIM"}));
    EXPECT_EQ(panels.calls.indexOf("ShowReceivedSet") + 1, panels.calls.indexOf("LineCheckPassed"));
    EXPECT_EQ(link::transfer.version.size(), 36);
    EXPECT_EQ(link::transfer.comecho, 1);
    EXPECT_EQ(params::sensorParameters.power, 640);
    EXPECT_EQ(params::sensorParameters.cttDouble[7][0], 912.0);
    EXPECT_EQ(params::sensorParameters.cttDouble[7][3], 15.0);
}

TEST_P(LinkLineTest, LineCheckUploadsFromEepromOnlyWithTargetEeprom) {
    Start(GetParam());
    const std::pair<uint16_t, QList<int>> rows[] = {
        {link::RAM, {link::ORD_AUTOSEND, link::ORD_GETVERSION, link::ORD_GETPARA}},
        {link::EEPROM,
         {link::ORD_AUTOSEND, link::ORD_GETVERSION, link::ORD_LOADEEPROM, link::ORD_GETPARA}},
        {link::DATFILE, {link::ORD_AUTOSEND, link::ORD_GETVERSION, link::ORD_GETPARA}},
    };
    for (const auto& [target, first] : rows) {
        sensor->Log().Clear();
        link::transfer.target = target;
        link::ConnectWithCurrentSettings();
        EXPECT_EQ(Orders(), first + Repeat(link::ORD_GETVEC, 31)) << target;
    }
}

TEST_P(LinkLineTest, IdentificationWithoutZeroByteShowsAllThirtySixCharacters) {
    sensor->SetIdentification("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    Start(GetParam());
    link::ConnectWithCurrentSettings();
    EXPECT_EQ(panels.Statuses().value(1), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}

TEST_P(LinkLineTest, SilentSensorEndsInTimeoutWithTheInterfacePanel) {
    ShortTimes(0.3);
    sensor->SetSilentAfterFrames(0);
    Start(GetParam());
    link::ConnectWithCurrentSettings();
    EXPECT_EQ(panels.Statuses(), (QStringList{"TRY", "TIMEOUT"}));
    EXPECT_EQ(panels.Count("ShowChildPanel:1"), 1);
    EXPECT_EQ(panels.Count("LineCheckPassed"), 0);
    EXPECT_EQ(link::transfer.comecho, 0);
    EXPECT_TRUE(link::transfer.version.isEmpty());
    EXPECT_EQ(Orders(), QList<int>({link::ORD_AUTOSEND, link::ORD_GETVERSION}));
}

// --- Download --------------------------------------------------------------------------

TEST_P(LinkLineTest, SendMakesThirtyTwoRequestsAndAThirtyThirdForEeprom) {
    Start(GetParam());
    Connect();
    params::SensorParameters& p = params::sensorParameters;
    p.power = 700;
    p.evalmode = 0;
    p.maxno = 4;
    p.cttDouble[30][0] = 1000;
    p.cttDouble[30][1] = 50;
    for (const uint16_t target : {link::RAM, link::EEPROM}) {
        sensor->Log().Clear();
        link::transfer.target = target;
        link::SendPara();
        QList<int> expected = QList<int>{link::ORD_SENDPARA} + Repeat(link::ORD_SENDVEC, 31);
        if (target == link::EEPROM) {
            expected << link::ORD_SAVEEEPROM;
        }
        EXPECT_EQ(Orders(), expected);
        EXPECT_EQ(Rows().mid(1, 31), Range(0, 30));
        EXPECT_EQ(link::transfer.comecho, 1);
    }
    EXPECT_EQ(sensor->Model().ram.para[sim::PARA_POWER], 700);
    EXPECT_EQ(sensor->Model().ram.teach[4 * 30 + 0], 1000);
    EXPECT_EQ(sensor->Model().eeprom.para[sim::PARA_MAXNO], 4);
    EXPECT_EQ(sensor->Model().eeprom.teach[4 * 30 + 1], 50);
    EXPECT_EQ(panels.Count("GetPanelValues"), 2);
    EXPECT_FALSE(panels.calls.contains("ShowStatus:TIMEOUT"));
}

// A download to EEPROM stops at the first echo that fails: of the scalar parameters, of a
// teach-table row, or of the EEPROM save itself; each ends in the time-out display.
TEST_P(LinkLineTest, FailingEchoStopsTheDownloadWhereItFails) {
    Start(GetParam());
    Connect();
    const struct {
        const char* rule;
        QList<int> orders;
    } cases[] = {
        {"wrong-echo,order=1", {link::ORD_SENDPARA}},
        {"wrong-echo,order=2,row=5", QList<int>{link::ORD_SENDPARA} + Repeat(link::ORD_SENDVEC, 6)},
        {"wrong-echo,order=6", QList<int>{link::ORD_SENDPARA} + Repeat(link::ORD_SENDVEC, 31) +
                                   QList<int>{link::ORD_SAVEEEPROM}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        sensor->ClearFaults();
        AddFault(c.rule);
        sensor->Log().Clear();
        panels.calls.clear();
        link::transfer.target = link::EEPROM;
        link::SendPara();
        EXPECT_EQ(Orders(), c.orders);
        EXPECT_EQ(link::transfer.comecho, 0);
        EXPECT_EQ(panels.Statuses(), QStringList{"TIMEOUT"});
        EXPECT_EQ(panels.Count("ShowChildPanel:1"), 1);
    }
    EXPECT_EQ(Rows().mid(1, 31), Range(0, 30)); // the last case sent every row
}

// On TCP the line check waits longer for the identification than other exchanges wait for
// their replies: an identification later than the exchange limit but within the line
// check's own passes on TCP; on the serial line, where both limits are one, it fails.
TEST_P(LinkLineTest, OnlyTheTcpLineCheckWaitsPastTheExchangeLimit) {
    ShortTimes(1.0); // the line check on TCP: 4.0 s
    Start(GetParam());
    AddFault("delay=2500,order=7");
    link::ConnectWithCurrentSettings();
    if (GetParam() == SimLine::Tcp) {
        EXPECT_EQ(link::transfer.comecho, 1);
        EXPECT_EQ(panels.Statuses(), (QStringList{"TRY", "PELKO GS-100 V4.7 SIM"}));
    } else {
        EXPECT_EQ(link::transfer.comecho, 0);
        EXPECT_EQ(panels.Statuses(), (QStringList{"TRY", "TIMEOUT"}));
    }
}

// --- Upload ----------------------------------------------------------------------------

TEST_P(LinkLineTest, UploadStopsAtTheFirstMissingReply) {
    ShortTimes(0.3);
    Start(GetParam());
    Connect();
    struct Row {
        uint16_t target;
        const char* fault;
        QList<int> orders;
    };
    const Row rows[] = {
        {link::RAM, "no-reply,order=3", {link::ORD_GETPARA}},
        {link::EEPROM, "no-reply,order=8", {link::ORD_LOADEEPROM}},
        {link::EEPROM, "wrong-echo,order=8", {link::ORD_LOADEEPROM}},
        {link::RAM,
         "cut=30,order=4,row=2",
         {link::ORD_GETPARA, link::ORD_GETVEC, link::ORD_GETVEC, link::ORD_GETVEC}},
    };
    for (const Row& row : rows) {
        sensor->ClearFaults();
        AddFault(row.fault);
        ui::Pause(0.05); // let a cut reply's silence pass before the next case
        sensor->Log().Clear();
        panels.calls.clear();
        link::transfer.target = row.target;
        link::GetPara();
        EXPECT_EQ(Orders(), row.orders) << row.fault;
        EXPECT_EQ(panels.Count("ShowReceivedSet"), 0) << row.fault;
        EXPECT_EQ(panels.Statuses(), QStringList{"TIMEOUT"}) << row.fault;
        EXPECT_EQ(link::transfer.comecho, 0);
    }
}

// --- Live loop -------------------------------------------------------------------------

TEST_P(LinkLineTest, LiveLoopStopsAfterTheFrameUnderWayWithoutTimeout) {
    Start(GetParam());
    Connect();
    AddFault("delay=40,order=5"); // so that the stop lands while a frame is under way
    QTimer::singleShot(150, [] { link::transfer.poll = 0; });
    link::GetData();
    const int frames = static_cast<int>(Orders().count(link::ORD_GETDATA));
    EXPECT_GE(frames, 1);
    EXPECT_EQ(Orders(), Repeat(link::ORD_GETDATA, frames));
    EXPECT_EQ(panels.Count("SetPanelData"), frames);
    EXPECT_EQ(panels.Count("ShowGraph"), frames);
    EXPECT_EQ(panels.calls.first(), "HideProfileChart");
    EXPECT_TRUE(panels.Statuses().isEmpty());
    // The gloss-100 reference at the factory power.
    EXPECT_EQ(params::measuredData.dataGf, 1000);
    EXPECT_DOUBLE_EQ(params::measuredData.dataGfDouble, 100.0);
}

// Each frame is asked for only after the reply to the one before and the 10 ms pause: as
// the sensor sees it, every request comes at least 10 ms after the reply it last sent.
TEST_P(LinkLineTest, LiveLoopAsksForTheNextFrameOnlyAfterItsPause) {
    Start(GetParam());
    Connect();
    constexpr int frames = 12;
    panels.onPanelData = [&] {
        if (panels.Count("SetPanelData") == frames) {
            link::transfer.poll = 0;
        }
    };
    link::GetData();
    ASSERT_EQ(Orders(), Repeat(link::ORD_GETDATA, frames));

    // Request, its reply (one entry per piece), the next request, ...
    QList<sim::LogEntry> wire;
    for (const sim::LogEntry& e : sensor->Log().Entries()) {
        if (e.direction == sim::LogDirection::Request || e.direction == sim::LogDirection::Reply) {
            wire.append(e);
        }
    }
    int gaps = 0;
    for (qsizetype i = 1; i < wire.size(); ++i) {
        const bool nextRequest = wire[i].direction == sim::LogDirection::Request;
        ASSERT_FALSE(nextRequest && wire[i - 1].direction == sim::LogDirection::Request)
            << "request " << gaps + 1 << " was sent before the reply to the one before";
        if (nextRequest) {
            const double gap = (wire[i].nsecs - wire[i - 1].nsecs) / 1e9;
            EXPECT_GE(gap, link::liveLoopPause) << "before request " << gaps + 1;
            ++gaps;
        }
    }
    EXPECT_EQ(gaps, frames - 1);
}

TEST_P(LinkLineTest, EveryFaultOfAFrameEndsTheLiveLoopWithTimeout) {
    ShortTimes(0.3);
    Start(GetParam());
    Connect();
    // The late reply comes last, so that no case meets the late bytes of another.
    for (const char* fault : {"no-reply,order=5", "cut=20,order=5", "delay=800,order=5"}) {
        sensor->ClearFaults();
        AddFault(fault);
        ui::Pause(0.1); // the silence after a cut reply has passed
        sensor->Log().Clear();
        panels.calls.clear();
        link::GetData();
        EXPECT_EQ(Orders(), QList<int>{link::ORD_GETDATA}) << fault;
        EXPECT_EQ(panels.Count("SetPanelData"), 0) << fault;
        EXPECT_EQ(panels.Statuses(), QStringList{"TIMEOUT"}) << fault;
        EXPECT_EQ(link::transfer.poll, 0);
    }
}

TEST_P(LinkLineTest, FortyByteReplyFailsOnTheSerialLineOnly) {
    Start(GetParam());
    Connect();
    AddFault("extra=4,order=5");
    link::transfer.poll = 1;
    QTimer::singleShot(0, [] { link::transfer.poll = 0; }); // one frame
    link::GetData();
    if (GetParam() == SimLine::Pty) {
        EXPECT_EQ(link::linkState.dataSize, 40);
        EXPECT_EQ(panels.Statuses(), QStringList{"TIMEOUT"});
        EXPECT_EQ(panels.Count("SetPanelData"), 0);
    } else {
        // TCP takes exactly the 36 bytes it waits for; the rest is dropped.
        EXPECT_TRUE(panels.Statuses().isEmpty());
        EXPECT_EQ(panels.Count("SetPanelData"), 1);
    }
}

TEST_P(LinkLineTest, ReplyInPiecesIsTheSameReply) {
    Start(GetParam());
    Connect();
    sensor->PinDataWord(sim::DATA_GF, 1234);
    AddFault("split=20+16,gap=30,order=5");
    link::frameBuffers.order = link::ORD_GETDATA;
    link::FillTxBuf(link::ORD_GETDATA, 0, 0, 0);
    link::GetDataFrame();
    ASSERT_EQ(link::linkState.bytesToRead, 0);
    link::GetRxBufData();
    EXPECT_EQ(params::wordBuffers.databuf[7], 1234);
    if (GetParam() == SimLine::Tcp) {
        EXPECT_EQ(link::linkState.bytesRead, 16); // the second piece, read at offset 20
    }
}

TEST_P(LinkLineTest, StrayBytesBetweenExchangesDoNotSpoilTheNext) {
    Start(GetParam());
    Connect();
    const QByteArray before(reinterpret_cast<const char*>(link::frameBuffers.szReadBuf), 36);
    sensor->SetUnsolicited(5, QByteArray::fromHex("DEADBEEF"));
    // Nothing was expected meanwhile: the stray bytes did not reach the reply buffer.
    ASSERT_TRUE(ui::WaitUntil(
        [&] { return sensor->Log().EntriesOf(sim::LogDirection::Unsolicited).size() >= 3; }, 5.0));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(link::frameBuffers.szReadBuf), 36), before);
    // Bytes already on their way through the pseudo-terminal still land after a stop.
    sensor->SetUnsolicited(0);
    ui::Pause(0.05);
    link::transfer.target = link::RAM;
    link::GetPara();
    EXPECT_EQ(panels.Count("ShowReceivedSet"), 1);
    EXPECT_TRUE(panels.Statuses().isEmpty());
}

// --- Profile ---------------------------------------------------------------------------

TEST_P(LinkLineTest, ProfileAsksForTenBlocksThenOneFrame) {
    Start(GetParam());
    Connect();
    sim::Profile profile;
    for (int i = 0; i < 150; ++i) {
        profile.points[static_cast<size_t>(i)] = static_cast<uint16_t>(1000 + i);
    }
    profile.max = 1149;
    profile.min = 1000;
    profile.count = 150;
    sensor->PinProfile(profile);
    link::GetProfile();
    EXPECT_EQ(Orders(), Repeat(link::ORD_GETPROFILE, 10) + QList<int>{link::ORD_GETDATA});
    EXPECT_EQ(Rows().mid(0, 10), Range(0, 9));
    EXPECT_DOUBLE_EQ(link::transfer.profileBuf[0], 100.0);
    EXPECT_DOUBLE_EQ(link::transfer.profileBuf[143], 114.3);
    EXPECT_DOUBLE_EQ(link::transfer.profileBuf[149], 114.9);
    EXPECT_EQ(link::transfer.maxprof, 1149);
    EXPECT_EQ(link::transfer.minprof, 1000);
    EXPECT_EQ(link::transfer.anzprof, 150);
    EXPECT_EQ(panels.calls, (QStringList{"ShowProfile", "SetPanelData"}));
}

TEST_P(LinkLineTest, ProfileBlockNineLostKeepsTheOldSummaryAndStillShows) {
    ShortTimes(0.3);
    Start(GetParam());
    Connect();
    link::transfer.maxprof = 77;
    link::transfer.minprof = 66;
    link::transfer.anzprof = 55;
    AddFault("no-reply,order=9,row=9");
    link::GetProfile();
    EXPECT_EQ(Orders(), Repeat(link::ORD_GETPROFILE, 10) + QList<int>{link::ORD_GETDATA});
    EXPECT_EQ(link::transfer.maxprof, 77);
    EXPECT_EQ(link::transfer.minprof, 66);
    EXPECT_EQ(link::transfer.anzprof, 55);
    EXPECT_EQ(panels.calls, (QStringList{"ShowStatus:TIMEOUT", "ShowChildPanel:1", "ShowProfile",
                                         "SetPanelData"}));
}

INSTANTIATE_TEST_SUITE_P(Lines, LinkLineTest, ::testing::Values(SimLine::Tcp, SimLine::Pty),
                         SimLineName);

// --- The line goes away ----------------------------------------------------------------

TEST_F(SimLinkTest, ServerClosingTheConversationIsReported) {
    Start(SimLine::Tcp);
    Connect();
    ShortTimes(30.0);
    sensor->SetCloseAfterFrames(1);
    link::transfer.poll = 1;
    link::GetData(); // the first frame comes, then the server closes
    ASSERT_EQ(popups.shown().size(), 1);
    EXPECT_EQ(popups.shown()[0].title, "TCP Client");
    EXPECT_EQ(popups.shown()[0].text, "Server has closed connection!");
    EXPECT_EQ(link::linkState.tcpcon, 0);
    EXPECT_EQ(link::linkState.g_hconversation, 0);
    // The loop ended on the next frame, which failed at once rather than after 30 s.
    EXPECT_GE(panels.Count("SetPanelData"), 1);
    EXPECT_EQ(panels.Statuses(), QStringList{"TIMEOUT"});
    EXPECT_LT(link::linkState.tdiff, 30.0);
}

TEST_F(SimLinkTest, VanishingPseudoTerminalFailsTheExchangeWithoutHanging) {
    Start(SimLine::Pty);
    Connect();
    ShortTimes(30.0);
    AddFault("delay=500,order=5");
    QTimer::singleShot(50, pty.get(), [this] { pty->Vanish(); });
    link::GetData();
    EXPECT_EQ(panels.Statuses(), QStringList{"TIMEOUT"});
    EXPECT_LT(link::linkState.tdiff, 30.0);
    EXPECT_FALSE(link::linkState.comPort->IsOpen());
    // Every later exchange on the vanished port fails at once, without a crash.
    panels.calls.clear();
    link::transfer.target = link::RAM;
    link::GetPara();
    EXPECT_EQ(panels.Statuses(), QStringList{"TIMEOUT"});
    EXPECT_EQ(static_cast<int16_t>(link::linkState.nBytesW), -3); // "Port is not open"
    EXPECT_LT(link::linkState.tdiff, 30.0);
}

TEST_F(SimLinkTest, VanishedPseudoTerminalComesBackWithAConnectionAttempt) {
    Start(SimLine::Pty);
    Connect();
    pty->Vanish();
    ASSERT_TRUE(pty->Open(dir.filePath("pelko-sensor")));
    link::ConnectWithCurrentSettings();
    EXPECT_EQ(link::transfer.comecho, 1);
    EXPECT_EQ(panels.Count("LineCheckPassed"), 1);
}

} // namespace
