// What a client sees of the automatic stream when faults act on it, of the GF and PP set
// for the next parts, and of a profile fetch while parts pass.

#include "sim/control.h"
#include "sim/protocol.h"
#include "sim/sensor.h"

#include "tests/casename.h"
#include "tests/sim/tcpfixture.h"

#include <QElapsedTimer>

#include <functional>
#include <ostream>

using namespace simtest;

namespace {

// The stream cut at every frame header (00 AA or 00 AB, then 00 32): each piece is a frame
// and whatever followed it up to the next header.
QList<QByteArray> Segments(const QByteArray& stream) {
    QList<int> starts;
    for (int i = 0; i + 4 <= stream.size(); ++i) {
        const QByteArray head = stream.mid(i, 4);
        if (head == Hex("00AA 0032") || head == Hex("00AB 0032"))
            starts << i;
    }
    QList<QByteArray> segments;
    for (int k = 0; k < starts.size(); ++k) {
        const int end = k + 1 < starts.size() ? starts[k + 1] : int(stream.size());
        segments << stream.mid(starts[k], end - starts[k]);
    }
    return segments;
}

struct StreamCase {
    const char* rule;
    // Checks segment i (sequence number seq) given whether the rule acted on it.
    std::function<void(const QByteArray& segment, bool spoiled)> check;
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.rule;
}

// The client's side of automatic sending: everything received from the start up to the
// stop, and nothing after it.
class AutoStream : public TcpSensor {
protected:
    QByteArray StopAndTake() {
        const QByteArray before = received;
        return before + SendAndProbe(Request(50, {0}));
    }
};

using StreamFaults = AutoStream;

const StreamCase streamCases[] = {
    {"wrong-header",
     [](const QByteArray& seg, bool spoiled) {
         EXPECT_EQ(seg.size(), 36);
         EXPECT_EQ(Word(seg, 0), spoiled ? 0x00AB : 0x00AA);
     }},
    {"cut=30",
     [](const QByteArray& seg, bool spoiled) { EXPECT_EQ(seg.size(), spoiled ? 30 : 36); }},
    {"extra=4",
     [](const QByteArray& seg, bool spoiled) {
         EXPECT_EQ(seg.size(), spoiled ? 40 : 36);
         if (spoiled) {
             EXPECT_EQ(seg.mid(36), Hex("EEEE EEEE"));
         }
     }},
    {"split=20+16,gap=5", [](const QByteArray& seg, bool) { EXPECT_EQ(seg.size(), 36); }},
};

class StreamFaultRule : public AutoStream, public ::testing::WithParamInterface<StreamCase> {};

// Every third frame of CONT at 200/s is spoiled the way the rule says, the others arrive
// whole and numbered in order; a reply to a request stays untouched by a rule for order 50.
TEST_P(StreamFaultRule, ActsOnEveryThirdFrame) {
    sim::SensorSettings s = Quiet();
    s.autoSendRate = 200;
    s.sequenceWords = true;
    Start(s);
    sim::FaultRule rule;
    ASSERT_EQ(
        sim::ParseFaultRule(QString::fromLatin1(GetParam().rule) + ",order=50,every=3", &rule),
        QString());
    sensor->AddFault(rule);
    QList<int> chunkEnds; // where each read of the client ended
    QObject::connect(socket.get(), &QTcpSocket::readyRead, socket.get(),
                     [&] { chunkEnds << int(received.size()); });
    received.clear();
    socket->write(Request(50, {1}));
    ASSERT_TRUE(WaitFor([this] { return sensor->Counters().sent >= 12; }));
    const QByteArray stream = StopAndTake();
    const QList<QByteArray> segments = Segments(stream);
    ASSERT_EQ(segments.size(), sensor->Counters().sent);
    for (int i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        const bool spoiled = (i + 1) % 3 == 0;
        GetParam().check(segments[i], spoiled);
        if (segments[i].size() >= 30) {
            EXPECT_EQ(SequenceOf(segments[i]), i);
        }
    }
    if (QByteArray(GetParam().rule).startsWith("split")) {
        // The client got the first 20 bytes of a spoiled frame on their own.
        EXPECT_TRUE(chunkEnds.contains(2 * 36 + 20)) << chunkEnds.size();
    }
    // A reply is not part of the stream: whole and with its header.
    const QByteArray reply = SendAndProbe(Request(5));
    EXPECT_EQ(reply.size(), 36);
    EXPECT_EQ(reply.left(4), Hex("00AA 0005"));
}

INSTANTIATE_TEST_SUITE_P(Rules, StreamFaultRule, ::testing::ValuesIn(streamCases),
                         [](const testing::TestParamInfo<StreamCase>& p) {
                             return CaseIdentifier(p.param.rule);
                         });

// Garbage before a frame lands between two frames; a lost frame leaves a gap in the
// numbers that the dropped counter accounts for.
TEST_F(StreamFaults, GarbageBetweenFramesAndLostFrames) {
    sim::SensorSettings s = Quiet();
    s.autoSendRate = 200;
    s.sequenceWords = true;
    Start(s);
    sim::ControlInterpreter control(sensor.get());
    ASSERT_TRUE(control.Execute("fault garbage=6,order=50,every=3").startsWith("ok"));
    ASSERT_TRUE(control.Execute("fault no-reply,order=50,every=4").startsWith("ok"));
    received.clear();
    socket->write(Request(50, {1}));
    ASSERT_TRUE(WaitFor([this] { return sensor->Sequence() >= 13; }));
    const QList<QByteArray> segments = Segments(StopAndTake());
    const sim::AutoSendCounters n = sensor->Counters();
    ASSERT_EQ(segments.size(), n.sent);
    EXPECT_EQ(n.sent + n.dropped, sensor->Sequence());
    EXPECT_EQ(n.dropped, sensor->Sequence() / 4);
    qint64 expected = 0;
    for (int i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        if ((expected + 1) % 4 == 0)
            ++expected; // the fourth, eighth, ... frame was lost
        const qint64 seq = SequenceOf(segments[i]);
        EXPECT_EQ(seq, expected);
        // Garbage goes out before every third frame made unless that frame is lost; the
        // client sees it as bytes after the frame before.
        const qint64 next = i + 1 < segments.size() ? SequenceOf(segments[i + 1]) : -1;
        bool garbageFollows = false;
        for (qint64 k = seq + 1; next >= 0 && k <= next; ++k) {
            if ((k + 1) % 3 == 0 && (k + 1) % 4 != 0)
                garbageFollows = true;
        }
        if (next >= 0) {
            EXPECT_EQ(segments[i].size(), garbageFollows ? 42 : 36);
            if (garbageFollows) {
                EXPECT_EQ(segments[i].mid(36), Hex("DEAD BEEF DEAD"));
            }
        }
        expected = seq + 1;
    }
}

// The GF and PP set for the next parts go to their frames in order, the vector follows
// them, and the parts after carry their own values again.
TEST_F(AutoStream, NextPartsCarryTheGivenGfAndPp) {
    Start();
    sim::ControlInterpreter control(sensor.get());
    sensor->SetTarget({80.0, 6.0});
    Exchange(
        Request(1, {500, 0, 16, 1, 10, 100, 1, 1, sim::TRIG_EXT3, 0, 0, 1000, 0, 1000, 10, 90}));
    sim::Conveyor belt;
    belt.enabled = true;
    belt.partsPerSecond = 50;
    belt.partLengthMs = 10;
    sensor->SetConveyor(belt);
    EXPECT_EQ(control.Execute("next-parts 1000:5 995 1010:7"), QStringLiteral("ok 3 left"));
    EXPECT_TRUE(control.Execute("next-parts 10:x").startsWith("error"));
    EXPECT_TRUE(control.Execute("next-parts 70000").startsWith("error"));
    EXPECT_EQ(control.Execute("next-parts"), QStringLiteral("ok 3 left"));
    received.clear();
    socket->write(Request(50, {1}));
    ASSERT_TRUE(WaitFor([this] { return received.size() >= 5 * 36; }));
    QByteArray stream = StopAndTake();
    auto frame = [&stream](int i) { return stream.mid(36 * i, 36); };
    EXPECT_EQ(Word(frame(0), 7), 1000);
    EXPECT_EQ(Word(frame(0), 11), 5);
    EXPECT_EQ(Word(frame(1), 7), 995);
    EXPECT_EQ(Word(frame(2), 7), 1010);
    EXPECT_EQ(Word(frame(2), 11), 7);
    EXPECT_EQ(Word(frame(3), 7), 800); // the part's own GF again
    const uint16_t ownPp = Word(frame(3), 11);
    EXPECT_GT(ownPp, 0);
    EXPECT_EQ(Word(frame(1), 11), ownPp); // PP not given: the part's own
    EXPECT_EQ(control.Execute("next-parts"), QStringLiteral("ok 0 left"));

    // A taught row for GF 100.0 recognises the given value, not the part's 80.0.
    Exchange(Request(2, {0, 1000, 10, 1000, 100}));
    EXPECT_EQ(control.Execute("next-parts 1000"), QStringLiteral("ok 1 left"));
    received.clear();
    socket->write(Request(50, {1}));
    ASSERT_TRUE(WaitFor([this] { return received.size() >= 2 * 36; }));
    stream = StopAndTake();
    EXPECT_EQ(Word(frame(0), 8), 0);   // row 0
    EXPECT_EQ(Word(frame(1), 8), 255); // 80.0 matches no row
    EXPECT_EQ(control.Execute("next-parts 1 2"), QStringLiteral("ok 2 left"));
    EXPECT_EQ(control.Execute("next-parts clear"), QStringLiteral("ok"));
    EXPECT_EQ(sensor->NextPartsLeft(), 0);
}

// A fetch of the ten blocks reads one profile even when parts pass between the blocks;
// a frozen or given profile stays for every fetch until "profile live".
TEST_F(TcpSensor, ProfileFetchIsNotTornByPassingParts) {
    sim::SensorSettings s = Quiet();
    s.noise = true; // every part leaves a different profile
    Start(s);
    sim::ControlInterpreter control(sensor.get());
    Exchange(
        Request(1, {500, 0, 16, 1, 10, 100, 1, 1, sim::TRIG_EXT3, 0, 0, 1000, 0, 1000, 0, 100}));
    sim::Conveyor belt;
    belt.enabled = true;
    belt.partsPerSecond = 100;
    belt.partLengthMs = 10; // 10 points a part
    sensor->SetConveyor(belt);
    ASSERT_TRUE(WaitFor([this] { return sensor->Model().LastPartIndex(sensor->NowMs()) >= 0; }));

    auto fetch = [this](int pauseMs) {
        QList<QByteArray> blocks;
        for (uint16_t k = 0; k < 10; ++k) {
            blocks << Exchange(Request(9, {k}));
            if (k == 0)
                Spin(pauseMs); // several parts pass here
        }
        return blocks;
    };
    const QList<QByteArray> blocks = fetch(40);
    const QByteArray first = blocks[0];
    const QByteArray last = blocks[9];
    EXPECT_EQ(Word(last, 10), 10);
    uint16_t max = 0;
    uint16_t min = 65535;
    for (int j = 0; j < 10; ++j) {
        max = std::max(max, Word(first, 2 + j));
        min = std::min(min, Word(first, 2 + j));
    }
    EXPECT_EQ(Word(last, 8), max);
    EXPECT_EQ(Word(last, 9), min);

    // Frozen: the next fetch, parts later, gives the same profile.
    EXPECT_EQ(control.Execute("profile freeze"), QStringLiteral("ok"));
    const QList<QByteArray> frozen = fetch(0);
    Spin(30);
    EXPECT_EQ(fetch(0), frozen);
    // Given: the points as set, and the summary of them.
    EXPECT_EQ(control.Execute("profile set 10 30 20"), QStringLiteral("ok"));
    EXPECT_EQ(control.Execute("profile"), QStringLiteral("ok fixed, count 3, max 30, min 10"));
    const QList<QByteArray> given = fetch(0);
    EXPECT_EQ(given[0].mid(4, 8), Hex("000A 001E 0014 0000"));
    EXPECT_EQ(given[9].mid(16, 6), Hex("001E 000A 0003"));
    EXPECT_TRUE(control.Execute("profile set").startsWith("error"));
    EXPECT_TRUE(control.Execute("profile set 1 -2").startsWith("error"));
    EXPECT_EQ(control.Execute("profile live"), QStringLiteral("ok"));
    EXPECT_TRUE(control.Execute("profile").startsWith("ok live, count 10"));
}

} // namespace
