// Each fault, as the program sees it at the other end of a TCP connection.

#include "sim/protocol.h"

#include "tests/sim/tcpfixture.h"

using namespace simtest;

namespace {

class Faults : public TcpSensor {
protected:
    void AddRule(const char* text) {
        sim::FaultRule rule;
        ASSERT_EQ(sim::ParseFaultRule(QString::fromLatin1(text), &rule), QString());
        sensor->AddFault(rule);
    }
    // The unspoiled reply to a data request on a quiet sensor.
    QByteArray CleanData() {
        sim::Sensor clean(Quiet());
        sim::SensorModel& m = clean.Model();
        m.ram = sensor->Model().ram;
        const sim::DataWords d = m.Measure(0);
        QByteArray f = Hex("00AA 0005");
        for (uint16_t w : sim::DataWordArray(d)) {
            f.append(char(w >> 8));
            f.append(char(w & 0xFF));
        }
        return f + QByteArray(10, '\0');
    }
};

TEST_F(Faults, ReplyFaultsChangeWhatTheClientReceives) {
    Start();
    const QByteArray data = Exchange(Request(5));
    ASSERT_EQ(data, CleanData());
    struct Case {
        const char* rule;
        QByteArray expected; // before the probe's reply
    };
    const Case cases[] = {
        {"no-reply,order=5", {}},
        {"cut=30,order=5", data.left(30)},
        {"extra=4,order=5", data + Hex("EEEEEEEE")},
        {"wrong-header,order=5", Hex("00AB") + data.mid(2)},
        {"verbatim,order=5", Request(5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        sensor->ClearFaults();
        AddRule(c.rule);
        EXPECT_EQ(SendAndProbe(Request(5)).toHex(' '), c.expected.toHex(' '));
    }
    sensor->ClearFaults();
    EXPECT_EQ(SendAndProbe(Request(5)), data);
}

TEST_F(Faults, NoReplyEveryNthRequest) {
    Start();
    AddRule("no-reply,order=5,every=2");
    received.clear();
    for (int i = 0; i < 4; ++i)
        socket->write(Request(5));
    EXPECT_EQ(SendAndProbe(QByteArray()).size(), 2 * 36);
}

TEST_F(Faults, WrongEchoOnlyForOneOrderAndRow) {
    Start();
    AddRule("wrong-echo,order=2,row=5");
    for (uint16_t row : {4, 5, 6}) {
        SCOPED_TRACE(row);
        const QByteArray request = Request(2, {row, 10, 20, 30, 40});
        const QByteArray echo = Exchange(request);
        ASSERT_EQ(echo.size(), 36);
        EXPECT_EQ(echo.left(2), Hex("00AA"));
        // Words 1-4 repeat the request; word 5 (the last echoed) is wrong for row 5 only.
        EXPECT_EQ(echo.mid(2, 8), request.mid(2, 8));
        if (row == 5)
            EXPECT_NE(echo.mid(10, 2), request.mid(10, 2));
        else
            EXPECT_EQ(echo.mid(10, 2), request.mid(10, 2));
    }
}

TEST_F(Faults, DelayedReplyComesLateButWhole) {
    Start();
    AddRule("delay=300,order=7");
    EXPECT_EQ(Exchange(Request(7)), DefaultId());
    const auto rx = sensor->Log().EntriesOf(sim::LogDirection::Request).last();
    const auto tx = sensor->Log().EntriesOf(sim::LogDirection::Reply).last();
    // The sensor's clock counts whole milliseconds, hence the one of slack.
    EXPECT_GE(tx.nsecs - rx.nsecs, 299'000'000);
    EXPECT_TRUE(tx.note.contains(QLatin1String("delayed 300 ms")));
}

TEST_F(Faults, SplitReplyArrivesInTwoPieces) {
    Start();
    // The gap is long enough that the client sees the first piece alone even on a loaded
    // machine: both ends share this thread, and the second piece waits for its timer.
    AddRule("split=20+16,gap=600,order=7");
    received.clear();
    socket->write(Request(7));
    ASSERT_TRUE(WaitFor([this] { return received.size() >= 20; }));
    EXPECT_EQ(received, DefaultId().left(20));
    ASSERT_TRUE(WaitFor([this] { return received.size() >= 36; }));
    EXPECT_EQ(received, DefaultId());
    const auto pieces = sensor->Log().EntriesOf(sim::LogDirection::Reply);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0].bytes.size(), 20);
    EXPECT_EQ(pieces[1].bytes.size(), 16);
}

TEST_F(Faults, UnsolicitedBytesNowAndPeriodically) {
    Start();
    received.clear();
    sensor->InjectBytes(Hex("0102"));
    ASSERT_TRUE(WaitFor([this] { return received.size() >= 2; }));
    EXPECT_EQ(received, Hex("0102"));
    received.clear();
    sensor->SetUnsolicited(10, Hex("CAFE"));
    ASSERT_TRUE(WaitFor([this] { return received.size() >= 6; }));
    sensor->SetUnsolicited(0);
    EXPECT_TRUE(received.startsWith(Hex("CAFECAFECAFE")));
    // The periodic bytes stopped: a probe's reply is all that follows the last one.
    const QByteArray tail = SendAndProbe(QByteArray());
    EXPECT_EQ(tail.size() % 2, 0);
    EXPECT_EQ(QByteArray(tail).replace(Hex("CAFE"), ""), QByteArray());
}

TEST_F(Faults, StoppingStrayBytesDropsTheOnesNotYetSent) {
    Start();
    // A late reply holds back everything queued after it, so the stray bytes of the
    // next 60 ms are still waiting when the fault is switched off. The reply is late by
    // far more than that, so that a slow machine cannot let it leave first.
    AddRule("delay=3000,order=3");
    received.clear();
    socket->write(Request(3));
    ASSERT_TRUE(WaitFor([this] { return sensor->RequestCount() == 1; }));
    sensor->SetUnsolicited(5, Hex("CAFE"));
    Spin(60);
    sensor->SetUnsolicited(0);
    ASSERT_TRUE(received.isEmpty()); // nothing left before the late reply
    ASSERT_TRUE(WaitFor([this] { return received.size() >= 36; }, 15000));
    const QByteArray first = received;
    const QByteArray more = SendAndProbe(QByteArray());
    EXPECT_EQ(first.left(4), Hex("00AA 0003"));
    EXPECT_EQ(first.size() + more.size(), 36); // the late reply and nothing after it
}

TEST_F(Faults, ConnectionClosedAfterNFramesOnce) {
    Start();
    sensor->SetCloseAfterFrames(2);
    EXPECT_EQ(Exchange(Request(7)), DefaultId());
    EXPECT_EQ(Exchange(Request(7)), DefaultId()); // the second reply still arrives whole
    EXPECT_TRUE(WaitFor([this] { return socket->state() == QAbstractSocket::UnconnectedState; }));
    // The fault fires once; a new connection is served normally.
    socket = Connect(&received);
    ASSERT_TRUE(WaitFor([this] { return server->HasClient(); }));
    EXPECT_EQ(SendAndProbe(Request(7)), DefaultId());
    EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);
}

TEST_F(Faults, SilenceFromSomePointOn) {
    Start();
    sensor->SetSilentAfterFrames(1);
    EXPECT_EQ(Exchange(Request(3)).left(4), Hex("00AA 0003"));
    received.clear();
    socket->write(Request(3));
    socket->write(Request(7));
    ASSERT_TRUE(WaitFor([this] { return sensor->RequestCount() == 3; }));
    sensor->SetSilentAfterFrames(-1);
    // Neither silenced request was answered late: the probe's reply is all there is.
    EXPECT_EQ(SendAndProbe(QByteArray()), QByteArray());
    EXPECT_EQ(received, DefaultId());
}

TEST_F(Faults, SilenceAlsoStopsAutomaticSending) {
    Start();
    Exchange(Request(50, {1}), 36);
    sensor->SetSilentAfterFrames(0);
    Spin(30); // lets a frame queued before the silence leave
    const auto sent = sensor->Log().EntriesOf(sim::LogDirection::Unsolicited).size();
    received.clear();
    Spin(100); // several auto-send periods at 50 frames per second
    EXPECT_EQ(sensor->Log().EntriesOf(sim::LogDirection::Unsolicited).size(), sent);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(sensor->AutoSending()); // still on: the sensor is mute, not stopped
}

} // namespace
