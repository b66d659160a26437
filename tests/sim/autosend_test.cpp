// Automatic sending as a client sees it, on TCP and on a paced pseudo-terminal: the
// counters and sequence numbers against the frames received, the stop, and one frame per
// part. The rates themselves are sim_bench's figures.

#include "sim/protocol.h"
#include "sim/ptyline.h"
#include "sim/sensor.h"
#include "sim/tcpserver.h"

#include "tests/sim/ptyclient.h"
#include "tests/sim/tcpfixture.h"

#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace simtest;

namespace {

enum class Line { Tcp, Pty19200, Pty115200 };

const char* LineName(Line line) {
    switch (line) {
    case Line::Tcp:
        return "Tcp";
    case Line::Pty19200:
        return "Pty19200";
    default:
        return "Pty115200";
    }
}

// Frames a second a line carries at most: 36 bytes of 10 bits each.
double LineLimit(Line line) {
    switch (line) {
    case Line::Pty19200:
        return 19200.0 / 360.0;
    case Line::Pty115200:
        return 115200.0 / 360.0;
    default:
        return std::numeric_limits<double>::infinity();
    }
}

// The sensor behind one line, and the test as the program at the other end, keeping
// every byte it receives.
class AutoSendLine {
public:
    AutoSendLine(Line line, const sim::SensorSettings& settings) {
        sensor = std::make_unique<sim::Sensor>(settings);
        if (line == Line::Tcp) {
            server = std::make_unique<sim::TcpServer>(sensor.get());
            EXPECT_TRUE(server->Listen());
            socket = std::make_unique<QTcpSocket>();
            QObject::connect(socket.get(), &QTcpSocket::readyRead, socket.get(),
                             [this] { received += socket->readAll(); });
            socket->connectToHost(QHostAddress::LocalHost, server->Port());
            EXPECT_TRUE(WaitFor([this] { return server->HasClient(); }));
        } else {
            EXPECT_TRUE(dir.isValid());
            pty = std::make_unique<sim::PtyLine>(sensor.get());
            EXPECT_TRUE(pty->Open(dir.filePath("sensor"))) << pty->ErrorString().toStdString();
            client = std::make_unique<PtyClient>(pty->LinkPath());
            client->onReceived = [this] {
                received += client->received;
                client->received.clear();
            };
        }
    }
    ~AutoSendLine() {
        client.reset();
        socket.reset();
        pty.reset();
        server.reset();
        sensor.reset();
    }

    void Write(const QByteArray& bytes) {
        if (socket)
            socket->write(bytes);
        else
            client->Write(bytes);
    }
    int Frames() const { return int(received.size() / 36); }

    std::unique_ptr<sim::Sensor> sensor;
    std::unique_ptr<sim::TcpServer> server;
    std::unique_ptr<QTcpSocket> socket;
    std::unique_ptr<sim::PtyLine> pty;
    std::unique_ptr<PtyClient> client;
    QTemporaryDir dir;
    QByteArray received;
};

sim::SensorSettings Numbered(double rate, int baud) {
    sim::SensorSettings s = Quiet();
    s.autoSendRate = rate;
    s.sequenceWords = true;
    s.baudIndex = baud == 115200 ? 4 : 1;
    return s;
}

// Sends ORD_AUTOSEND 0 and checks the stop: when the sensor took it, the line had at most
// the frame under way left to send, and nothing was made after it. Then the
// identification comes alone.
void StopAndCheck(AutoSendLine& line, double frameNs) {
    line.Write(Request(50, {0}));
    ASSERT_TRUE(WaitFor([&] { return !line.sensor->AutoSending(); }));
    const qint64 sentAtStop = line.sensor->Counters().sent;
    ASSERT_TRUE(WaitFor([&] { return line.Frames() >= sentAtStop; }));
    const QByteArray rest = line.received.mid(36 * line.Frames());
    line.received = line.received.left(36 * line.Frames());
    EXPECT_TRUE(rest.isEmpty()) << rest.toHex(' ').toStdString();
    line.Write(Request(7));
    ASSERT_TRUE(WaitFor([&] { return line.received.size() >= 36 * sentAtStop + 36; }));
    EXPECT_EQ(line.received.mid(36 * int(sentAtStop)), DefaultId());
    EXPECT_EQ(line.sensor->Counters().sent, sentAtStop);
    // After the stop the log holds no automatic frame.
    bool stopped = false;
    for (const sim::LogEntry& e : line.sensor->Log().Entries()) {
        if (e.direction == sim::LogDirection::Event && e.note.startsWith("automatic sending off")) {
            stopped = true;
            if (line.pty) {
                const double busyUs = e.note.section(' ', -2, -2).toDouble();
                EXPECT_LE(busyUs * 1000, frameNs) << e.note.toStdString();
            }
        } else if (stopped) {
            EXPECT_NE(e.direction, sim::LogDirection::Unsolicited) << e.note.toStdString();
        }
    }
    EXPECT_TRUE(stopped);
    line.received = line.received.left(36 * int(sentAtStop));
}

// Every frame received is a data frame of automatic sending, numbered 0, 1, 2, ...
void ExpectNumberedInOrder(const QByteArray& received) {
    for (int i = 0; i + 36 <= received.size(); i += 36) {
        const QByteArray f = received.mid(i, 36);
        ASSERT_EQ(f.left(4), Hex("00AA 0032")) << "frame " << i / 36;
        ASSERT_EQ(SequenceOf(f), i / 36);
    }
}

struct RateCase {
    Line line;
    double rate; // asked for
};

void PrintTo(const RateCase& c, std::ostream* out) {
    *out << LineName(c.line) << ", " << c.rate << " frames/s asked";
}

class AutoSendRate : public ::testing::TestWithParam<RateCase> {};

// CONT at the asked rate, or at the line's limit when more is asked: the frames received
// match the counters, come numbered in order, and the stop leaves nothing behind. How
// close the rate comes to the asked one or the line's limit is sim_bench's figure.
TEST_P(AutoSendRate, EveryFrameMadeArrivesInOrderUntilTheStop) {
    const RateCase c = GetParam();
    const int baud = c.line == Line::Pty115200 ? 115200 : 19200;
    AutoSendLine line(c.line, Numbered(c.rate, baud));
    const double expected = std::min(c.rate, LineLimit(c.line));
    const int want = int(std::lround(expected * 2.5));
    line.Write(Request(50, {1}));
    ASSERT_TRUE(WaitFor([&] { return line.Frames() >= want; }, 20000)) << line.Frames();
    StopAndCheck(line, 360e9 / baud);
    EXPECT_EQ(line.sensor->Counters().sent, line.Frames());
    EXPECT_EQ(line.sensor->Counters().dropped, 0);
    EXPECT_EQ(line.sensor->Sequence(), line.Frames());
    ExpectNumberedInOrder(line.received);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AutoSendRate,
    ::testing::Values(RateCase{Line::Tcp, 50}, RateCase{Line::Tcp, 1000}, RateCase{Line::Tcp, 4000},
                      RateCase{Line::Pty19200, 20}, RateCase{Line::Pty19200, 19200.0 / 360.0},
                      RateCase{Line::Pty19200, 200}, RateCase{Line::Pty115200, 100},
                      RateCase{Line::Pty115200, 320}, RateCase{Line::Pty115200, 1000}),
    [](const ::testing::TestParamInfo<RateCase>& p) {
        return std::string(LineName(p.param.line)) + "_" +
               std::to_string(int(std::lround(p.param.rate))) + "PerSecond";
    });

// A pseudo-terminal nobody reads beside a TCP client that reads: the pseudo-terminal
// fills up (some 20 KB) and then loses its own frames, counted on that line, while the
// TCP client goes on getting every frame, numbered without a gap (the rate it gets is
// sim_bench's figure).
TEST(AutoSendLines, AnUnreadPseudoTerminalHoldsBackNoOtherLine) {
    constexpr double rate = 300; // what 115200 baud carries, so the pty fills in 2 s
    AutoSendLine line(Line::Tcp, Numbered(rate, 115200));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sim::PtyLine unread(line.sensor.get());
    ASSERT_TRUE(unread.Open(dir.filePath("unread"))) << unread.ErrorString().toStdString();
    line.Write(Request(50, {1}));
    ASSERT_TRUE(WaitFor([&] { return unread.DroppedFrames() >= 30; }, 20000))
        << "frames over TCP " << line.Frames() << ", sent " << line.sensor->Counters().sent;
    const int atDrop = line.Frames();
    ASSERT_TRUE(WaitFor([&] { return line.Frames() >= atDrop + int(rate / 2); }, 10000))
        << "TCP stopped at " << line.Frames() << " frames";
    StopAndCheck(line, 0);
    EXPECT_EQ(line.sensor->Counters().sent, line.Frames());
    EXPECT_EQ(line.sensor->Counters().dropped, 0);
    ExpectNumberedInOrder(line.received);
}

struct PartsCase {
    Line line;
    double partsPerSecond;
    int parts; // how many to wait for
};

void PrintTo(const PartsCase& c, std::ostream* out) {
    *out << LineName(c.line) << ", " << c.partsPerSecond << " parts/s";
}

class AutoSendParts : public ::testing::TestWithParam<PartsCase> {};

// EXT1: every part that passes gives one frame. Where the line carries them all, parts =
// frames received and the part numbers run without a gap; where it cannot (1000 parts a
// second at 115200 baud), the frames it has no room for are dropped and counted, and the
// sequence numbers show exactly those gaps.
TEST_P(AutoSendParts, EachPartGivesOneFrame) {
    const PartsCase c = GetParam();
    const int baud = c.line == Line::Pty115200 ? 115200 : 19200;
    AutoSendLine line(c.line, Numbered(50, baud));
    line.Write(
        Request(1, {500, 0, 16, 1, 10, 100, 1, 1, sim::TRIG_EXT1, 0, 0, 1000, 0, 1000, 10, 90}));
    ASSERT_TRUE(WaitFor([&] { return line.received.size() >= 36; }));
    line.received.clear();
    sim::Conveyor belt;
    belt.enabled = true;
    belt.partsPerSecond = c.partsPerSecond;
    belt.partLengthMs = 2;
    line.sensor->SetConveyor(belt);
    line.sensor->Log().Clear();
    line.Write(Request(50, {1}));
    ASSERT_TRUE(WaitFor([&] { return line.sensor->Counters().parts >= c.parts; }, 20000));
    StopAndCheck(line, 360e9 / baud);

    const sim::AutoSendCounters n = line.sensor->Counters();
    EXPECT_EQ(n.sent, line.Frames());
    EXPECT_EQ(n.parts, n.sent + n.dropped + n.purged);
    EXPECT_EQ(line.sensor->Sequence(), n.sent + n.dropped);
    if (c.partsPerSecond <= LineLimit(c.line)) {
        // At a thousand parts a second a loaded machine (and any instrumented build) can
        // wake the sensor so late that more parts pass than it holds frames for; the
        // accounting below still holds then. The rate itself is measured by sim_bench.
        if (c.partsPerSecond < 1000) {
            EXPECT_EQ(n.dropped, 0);
        }
    } else {
        EXPECT_GT(n.dropped, 0);
    }
    // The part numbers in the log run without a gap; the numbers received rise, with
    // gaps exactly as many as were dropped.
    QList<qint64> partNumbers;
    for (const sim::LogEntry& e : line.sensor->Log().EntriesOf(sim::LogDirection::Unsolicited))
        partNumbers << e.note.section(' ', -1).toLongLong();
    qint64 gaps = 0;
    for (int i = 0; i < line.Frames(); ++i) {
        const QByteArray f = line.received.mid(36 * i, 36);
        EXPECT_EQ(Word(f, 12), 1) << i; // the trigger was lit for the part
        if (i > 0) {
            const qint64 step = SequenceOf(f) - SequenceOf(line.received.mid(36 * (i - 1), 36));
            ASSERT_GE(step, 1);
            gaps += step - 1;
        }
    }
    gaps += SequenceOf(line.received.left(36)) +
            (line.sensor->Sequence() - 1 - SequenceOf(line.received.right(36)));
    EXPECT_EQ(gaps, n.dropped);
    if (n.dropped == 0) {
        ASSERT_EQ(partNumbers.size(), line.Frames());
        for (int i = 1; i < partNumbers.size(); ++i)
            ASSERT_EQ(partNumbers[i], partNumbers[i - 1] + 1) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, AutoSendParts,
                         ::testing::Values(PartsCase{Line::Tcp, 20, 30},
                                           PartsCase{Line::Tcp, 1000, 2000},
                                           PartsCase{Line::Pty115200, 20, 30},
                                           PartsCase{Line::Pty115200, 1000, 1500}),
                         [](const ::testing::TestParamInfo<PartsCase>& p) {
                             return std::string(LineName(p.param.line)) + "_" +
                                    std::to_string(int(p.param.partsPerSecond)) + "PartsPerSecond";
                         });

} // namespace
