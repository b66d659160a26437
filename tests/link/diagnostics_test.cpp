// The link's counters: each moved by the fault that should move it, against the
// simulated sensor over TCP on loopback and a pseudo-terminal, and none but requests and
// replies moved by a clean run; the report a maintainer gets.

#include "link/autosend.h"
#include "link/com232.h"
#include "link/diagnostics.h"
#include "link/frame.h"
#include "link/transactions.h"
#include "tests/link/simfixture.h"

#include "ui/eventwait.h"

namespace {

using link::diagnostics;

class DiagnosticsTest : public LinkLineTest {
protected:
    void SetUp() override {
        LinkLineTest::SetUp();
        ShortTimes(0.5);
        Start(GetParam());
        Connect();
    }

    // One polled data frame, as the live loop asks for it.
    static void RequestDataFrame() {
        link::frameBuffers.order = link::ORD_GETDATA;
        link::FillTxBuf(link::ORD_GETDATA, 0, 0, 0);
        link::GetDataFrame();
    }

    // The counters that only a fault may move.
    static void ExpectNoFaultCounted() {
        EXPECT_EQ(diagnostics.timeouts, 0u);
        EXPECT_EQ(diagnostics.echoFailures, 0u);
        EXPECT_EQ(diagnostics.BytesDropped(), 0u);
        EXPECT_EQ(diagnostics.linesLost, 0u);
        EXPECT_TRUE(diagnostics.errors.empty());
    }
};

TEST_P(DiagnosticsTest, CleanRunMovesOnlyRequestsRepliesAndRoundTrip) {
    // The line check and its upload: identification, parameters and 31 teach rows.
    EXPECT_EQ(diagnostics.requestsSent, 33u);
    EXPECT_EQ(diagnostics.repliesReceived, 33u);
    link::GetPara();
    for (int i = 0; i < 5; ++i) {
        RequestDataFrame();
    }
    link::SendPara();
    ASSERT_EQ(link::transfer.comecho, 1);
    EXPECT_EQ(diagnostics.requestsSent, 33u + 32u + 5u + 32u);
    EXPECT_EQ(diagnostics.repliesReceived, diagnostics.requestsSent);
    ExpectNoFaultCounted();
    // Every reply had its round trip measured; how long they take is reconnect_bench's
    // figure.
    EXPECT_GT(diagnostics.rttLast, 0.0);
    EXPECT_GE(diagnostics.rttMax, diagnostics.RttMean());
}

TEST_P(DiagnosticsTest, LostReplyCountsATimeout) {
    AddFault("no-reply,order=5");
    RequestDataFrame();
    EXPECT_EQ(diagnostics.timeouts, 1u);
    EXPECT_EQ(diagnostics.echoFailures, 0u);
    EXPECT_EQ(diagnostics.repliesReceived, 33u);
    ASSERT_EQ(diagnostics.errors.size(), 1u);
    EXPECT_TRUE(diagnostics.errors.back().text.contains("order 5"))
        << diagnostics.errors.back().text.toStdString();
}

TEST_P(DiagnosticsTest, WrongEchoCountsAnEchoFailureNotATimeout) {
    AddFault("wrong-echo,order=2,row=5");
    link::SendPara();
    EXPECT_EQ(link::transfer.comecho, 0);
    EXPECT_EQ(diagnostics.echoFailures, 1u);
    EXPECT_EQ(diagnostics.timeouts, 0u);
}

TEST_P(DiagnosticsTest, BytesBeyondAReplyAreCountedAsDropped) {
    AddFault("extra=4,order=5");
    RequestDataFrame();
    sensor->ClearFaults();
    // The next request meets the surplus if the first wait did not take it.
    RequestDataFrame();
    EXPECT_EQ(diagnostics.BytesDropped(), 4u);
    EXPECT_EQ(diagnostics.linesLost, 0u);
}

TEST_P(DiagnosticsTest, BytesTheSensorSendsUnaskedAreCountedAsDropped) {
    sensor->InjectBytes(QByteArray::fromHex("DEADBEEF"));
    ASSERT_TRUE(ui::WaitUntil(
        [] { return diagnostics.unsolicitedBytes == 4u || link::SerialBytesWaiting() == 4; }, 5.0));
    RequestDataFrame();
    EXPECT_EQ(diagnostics.BytesDropped(), 4u);
    EXPECT_EQ(diagnostics.timeouts, 0u);
    EXPECT_EQ(diagnostics.repliesReceived, diagnostics.requestsSent);
}

// Automatic sending read by the frame reader: the noise it skips and the frames it drops
// are bytes dropped, and a clean stream drops none.
TEST_P(DiagnosticsTest, TheFrameReaderCountsWhatItSkipsOrDrops) {
    const struct {
        const char* fault; // nullptr: a clean stream
        uint64_t droppedAfterThreeFrames;
    } cases[] = {
        {nullptr, 0},
        {"garbage=5,order=50", 3 * 5},             // noise before each of the three frames taken
        {"wrong-header,order=50,every=2", 2 * 36}, // frames 2 and 4 lost between 1, 3 and 5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault ? c.fault : "clean");
        sensor->ClearFaults();
        if (c.fault) {
            AddFault(c.fault);
        }
        link::StartAutoSend();
        // Counted from the new stream's start, in the reader's own counter: what was left of
        // the last case's stream (more of it on a slower machine) is counted when that
        // stream ends, and what was still on the line goes with the flush of the request
        // after it, as stale bytes.
        const uint64_t before = diagnostics.garbageBytes;
        link::transfer.poll = 1;
        for (int frame = 0; frame < 3; ++frame) {
            link::WaitAutoSendFrame();
            ASSERT_EQ(link::linkState.bytesToRead, 0);
        }
        EXPECT_EQ(diagnostics.garbageBytes, before + c.droppedAfterThreeFrames);
        link::transfer.poll = 0;
        link::StopAutoSend();
        // The next case starts from a quiet line: the rest of this stream goes with the
        // next request's flush.
        ASSERT_TRUE(ui::WaitUntil([this] { return !sensor->AutoSending(); }, 5.0));
        RequestDataFrame();
        ASSERT_EQ(link::linkState.bytesToRead, 0);
    }
    EXPECT_EQ(diagnostics.timeouts, 0u);
    EXPECT_EQ(diagnostics.echoFailures, 0u);
}

TEST_P(DiagnosticsTest, LineGoneCountsOneLostLine) {
    if (GetParam() == SimLine::Tcp) {
        server.reset();
    } else {
        pty->Vanish();
    }
    ASSERT_TRUE(ui::WaitUntil([] { return diagnostics.linesLost > 0; }, 5.0));
    RequestDataFrame();
    EXPECT_EQ(diagnostics.linesLost, 1u);
    EXPECT_EQ(diagnostics.timeouts, 1u);
}

TEST_P(DiagnosticsTest, ANewAttemptStartsTheCountersAndKeepsTheLatestFailures) {
    AddFault("no-reply,order=5");
    RequestDataFrame();
    sensor->ClearFaults();
    Connect();
    EXPECT_EQ(diagnostics.requestsSent, 33u);
    EXPECT_EQ(diagnostics.timeouts, 0u);
    EXPECT_EQ(diagnostics.errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Lines, DiagnosticsTest, ::testing::Values(SimLine::Tcp, SimLine::Pty),
                         SimLineName);

// --- Open failures and the report ------------------------------------------------------

class OpenFailureTest : public SimLinkTest {};

TEST_F(OpenFailureTest, TheReasonAndItsTimeOutliveTheTimeoutShown) {
    Start(SimLine::Tcp);
    server.reset(); // nobody listens on the port any more
    ShortTimes(0.5);
    link::ConnectWithCurrentSettings();
    ASSERT_LT(link::linkState.ret, 0);
    EXPECT_EQ(panels.calls.last(), "ShowChildPanel:1");
    EXPECT_TRUE(panels.calls.contains("ShowStatus:TIMEOUT"));
    // The status text, then what it means in the operator's words.
    EXPECT_EQ(diagnostics.lastOpenFailure.text,
              link::linkState.szStatus + ": nothing answers on port " +
                  QString::number(link::linkState.portNum) + " of " + link::linkState.ipBuf +
                  " (the connection was refused)");
    EXPECT_TRUE(diagnostics.lastOpenFailure.when.isValid());
    EXPECT_TRUE(link::CountersText(diagnostics).contains(link::linkState.szStatus));
    EXPECT_EQ(diagnostics.requestsSent, 0u);
}

TEST(DiagnosticsReport, NamesLineIdentificationCountersAndFailures) {
    link::LinkState s;
    s.comprotocol = 1;
    s.ipBuf = "sensor-7";
    s.portNumStr = "10001";
    link::TransferState t;
    t.version = QByteArray("PELKO GL-60 V4.7").leftJustified(36, '\0');
    link::LinkDiagnostics d;
    d.requestsSent = 12;
    d.repliesReceived = 11;
    d.timeouts = 1;
    d.staleBytes = 3;
    d.unsolicitedBytes = 4;
    const QDateTime at(QDate(2026, 3, 4), QTime(10, 20, 30));
    link::NoteOpenFailure(d, "Connection refused", at);
    const QString report = link::DiagnosticsReport(s, t, d, QString(), at);
    for (const char* part : {"TCP/IP to sensor-7 port 10001", "PELKO GL-60 V4.7",
                             "Requests sent 12, replies received 11", "Time-outs 1",
                             "Bytes dropped 7 (stale input 3, unsolicited 4", "2026-03-04 10:20:30",
                             "Connection refused"}) {
        EXPECT_TRUE(report.contains(part)) << part << "\n" << report.toStdString();
    }
    EXPECT_LE(report.count('\n'), 25); // one screen
}

TEST(DiagnosticsReport, KeepsOnlyTheLatestFailuresAndComputesRoundTrips) {
    link::LinkDiagnostics d;
    const QDateTime at(QDate(2026, 3, 4), QTime(10, 0));
    for (int i = 0; i < 20; ++i) {
        link::NoteLinkError(d, QString::number(i), at.addSecs(i));
    }
    ASSERT_EQ(d.errors.size(), link::LinkDiagnostics::maxErrors);
    EXPECT_EQ(d.errors.front().text, "12");
    EXPECT_EQ(d.errors.back().text, "19");

    const struct { double sent, ended; } exchanges[] = {{1.0, 1.010}, {2.0, 2.030}, {3.0, 3.020}};
    for (const auto& e : exchanges) {
        link::NoteRequestSent(d, e.sent);
        link::NoteReplyWaitEnded(d, true, 36, e.ended);
    }
    EXPECT_NEAR(d.rttLast, 0.020, 1e-9);
    EXPECT_NEAR(d.rttMax, 0.030, 1e-9);
    EXPECT_NEAR(d.RttMean(), 0.020, 1e-9);
    link::NoteRequestSent(d, 4.0);
    link::NoteReplyWaitEnded(d, false, 41, 7.0);
    EXPECT_EQ(d.timeouts, 1u);
    EXPECT_EQ(d.unsolicitedBytes, 5u);
    EXPECT_NEAR(d.RttMean(), 0.020, 1e-9); // a time-out is no round trip
}

} // namespace
