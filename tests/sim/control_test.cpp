// The control channel's commands and the command line of pelko-sim.

#include "sim/control.h"
#include "sim/controlclient.h"
#include "sim/options.h"
#include "sim/protocol.h"
#include "sim/sensor.h"

#include "tests/sim/tcpfixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>

#include <algorithm>

using namespace simtest;

namespace {

// One sensor and one interpreter serve the whole table. Accepted commands must change the sensor,
// and refused ones must leave it as the earlier cases set it up.
TEST(Control, CommandsChangeTheRunningSensor) {
    sim::Sensor sensor(Quiet());
    sim::ControlInterpreter control(&sensor);
    int drops = 0;
    // The interpreter reaches the line only through hooks such as this one. With just drop set
    // here, "drop" raises the count to 1, while "vanish" finds no hook and must answer with an
    // error.
    control.drop = [&drops] { ++drops; };
    QString answer; // the answer to the command of the case at hand


    // The effect is a function because it has to be evaluated after the command has run. It
    // captures by reference, so it sees the sensor, the answer and the drop count as they are
    // then.
    struct Case {
        const char* command;
        bool ok;
        std::function<bool()> effect;
    };
    // The order of the rows matters, since many lean on the state an earlier one left. "target -1"
    // expects the gloss of 55.5 from the row before, "pin 13 1" the 1234 from "pin 7 1234", and
    // "talk" takes back "silent 2". A new row must keep what later rows rely on.
    const Case cases[] = {
        {"target 55.5 12", true,
         [&] {
             return sensor.Model().target.gloss == 55.5 && sensor.Model().target.diffuse == 12;
         }},
        {"target -1", false, [&] { return sensor.Model().target.gloss == 55.5; }},
        {"parts 20 10", true,
         [&] {
             return sensor.Model().conveyor.enabled &&
                    sensor.Model().conveyor.partsPerSecond == 20 &&
                    sensor.Model().conveyor.partLengthMs == 10;
         }},
        {"parts off", true, [&] { return !sensor.Model().conveyor.enabled; }},
        {"noise on", true, [&] { return sensor.Model().noise; }},
        {"noise maybe", false, [&] { return sensor.Model().noise; }},
        {"seed 0x10", true, [&] { return sensor.Model().Seed() == 16; }},
        {"pin 7 1234", true, [&] { return sensor.Model().Measure(0).gf == 1234; }},
        {"pin 13 1", false,
         [&] {
             // 13 is the first word past the range 2-12, so both the text of the refusal and the
             // untouched pin on word 7 are checked.
             return answer == "error: pin WORD VALUE, WORD 2-12, VALUE 0-65535" &&
                    sensor.Model().Measure(0).gf == 1234;
         }},
        {"pin 7 70000", false, [&] { return sensor.Model().Measure(0).gf == 1234; }},
        {"unpin 7", true, [&] { return sensor.Model().Measure(0).gf != 1234; }},
        {"fault delay=3100,order=5", true,
         [&] {
             // The comma joins a fault and its order into a single rule, so the list grows by one
             // and not by two.
             return sensor.CurrentFaults().rules.size() == 1 &&
                    sensor.CurrentFaults().rules[0].value == 3100;
         }},
        {"fault delay", false, [&] { return sensor.CurrentFaults().rules.size() == 1; }},
        {"close-after 3", true, [&] { return sensor.CurrentFaults().closeAfterFrames == 3; }},
        {"silent 2", true, [&] { return sensor.CurrentFaults().silentAfterFrames == 2; }},
        {"talk", true, [&] { return sensor.CurrentFaults().silentAfterFrames == -1; }},
        {"unsolicited 100 CAFE", true,
         [&] {
             return sensor.CurrentFaults().unsolicitedEveryMs == 100 &&
                    sensor.CurrentFaults().unsolicitedBytes == Hex("CAFE");
         }},
        {"unsolicited off", true, [&] { return sensor.CurrentFaults().unsolicitedEveryMs == 0; }},
        {"inject 0G", false, [&] { return answer == "error: inject HEX"; }},
        {"faults clear", true, [&] { return sensor.CurrentFaults().rules.isEmpty(); }},
        {"id  PELKO TEST  ", true,
         [&] {
             // Blanks around the text dropped, the rest of the 36 bytes zero.
             return sensor.Identification() ==
                    QByteArray("PELKO TEST").leftJustified(sim::FRAME_BYTES, '\0');
         }},
        {"drop", true, [&] { return drops == 1; }},
        {"vanish", false, // no pseudo-terminal on this line
         [&] { return answer == "error: not available on this line" && drops == 1; }},
        {"frobnicate", false,
         [&] { return answer == "error: unknown command \"frobnicate\" (try help)"; }},
    };
    // Each round runs the command, judges the answer and only then looks at the effect.
    // SCOPED_TRACE names the command in a failure, as the checks are the same lines for all rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        answer = control.Execute(QString::fromLatin1(c.command));
        // An answer can have several lines, and its last one carries the verdict.
        const QString last = answer.split('\n').last();
        // Both words are tested in every case, so an answer that begins with neither "ok" nor
        // "error" fails whichever way the case goes.
        EXPECT_EQ(last.startsWith(QLatin1String("ok")), c.ok) << answer.toStdString();
        EXPECT_EQ(last.startsWith(QLatin1String("error")), !c.ok) << answer.toStdString();
        EXPECT_TRUE(c.effect());
    }
    EXPECT_TRUE(control.Execute(QStringLiteral("status")).endsWith(QLatin1String("ok")));
}

// The byte counts of extra= and garbage= are bounded, on the command line and on the
// control channel alike, and both help texts name every rule.
TEST(FaultRules, SizesAreBoundedAndEveryRuleIsInBothHelpTexts) {
    // The pairs stand on both sides of the bound: 65536 is the last size accepted and 65537 the
    // first refused. 2147483647 is the largest 32-bit signed number, so it parses as an integer
    // and has to be stopped by the bound itself.
    const struct {
        const char* rule;
        bool ok;
    } cases[] = {
        {"extra=65536", true},          {"extra=65537", false},
        {"garbage=65536,order=5", true}, {"garbage=65537,order=5", false},
        {"garbage=2147483647", false},   {"cut=30", true},
    };
    // Each rule goes through three entrances, the parser itself, the --fault option and the
    // "fault" command, which must agree on accepting or refusing it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        sim::FaultRule rule;
        const QString error = sim::ParseFaultRule(QString::fromLatin1(c.rule), &rule);
        // The parser returns its error text, so an empty string means that the rule was accepted.
        // ParseOptions below follows the same convention.
        EXPECT_EQ(error.isEmpty(), c.ok) << error.toStdString();
        if (!c.ok) {
            EXPECT_TRUE(error.contains("at most 65536 bytes")) << error.toStdString();
        }
        sim::SimOptions options;
        EXPECT_EQ(sim::ParseOptions({"--fault", QString::fromLatin1(c.rule)}, &options).isEmpty(),
                  c.ok);
        // A fresh sensor for each rule keeps the rule list from adding up, so its size is exactly
        // 1 after an accepted rule and 0 after a refused one.
        sim::Sensor sensor(Quiet());
        sim::ControlInterpreter control(&sensor);
        const QString answer = control.Execute(QStringLiteral("fault ") + c.rule);
        EXPECT_EQ(answer.startsWith("ok"), c.ok) << answer.toStdString();
        EXPECT_EQ(sensor.CurrentFaults().rules.size(), c.ok ? 1 : 0);
    }

    sim::Sensor sensor(Quiet());
    const QString controlHelp = sim::ControlInterpreter(&sensor).Execute("help");
    const QString usage = sim::UsageText();
    // With an empty list of names the loop below would check nothing and still pass.
    ASSERT_FALSE(sim::FaultNames().isEmpty());
    for (const QString& name : sim::FaultNames()) {
        EXPECT_TRUE(controlHelp.contains(name)) << name.toStdString();
        EXPECT_TRUE(usage.contains(name)) << name.toStdString();
    }
}

// The counters as the control channel shows them, after frames went out over TCP, and
// reset-counters starting them and the numbering afresh.
TEST_F(TcpSensor, StatusCountsAutomaticFramesAndResetStartsAfresh) {
    sim::SensorSettings s = Quiet();
    // At 200 frames a second a frame is due every 5 ms, so the five frames waited for below take
    // about 25 ms.
    s.autoSendRate = 200;
    Start(s);
    sim::ControlInterpreter control(sensor.get());
    EXPECT_EQ(control.Execute("sequence on"), QStringLiteral("ok"));
    EXPECT_TRUE(control.Execute("sequence maybe").startsWith("error"));
    // The wait below counts bytes, 5 * 36 = 180 of them, so anything received earlier has to go
    // first.
    received.clear();
    socket->write(Request(50, {1}));
    ASSERT_TRUE(WaitFor([this] { return received.size() >= 5 * 36; }));
    EXPECT_TRUE(control.Execute("status").contains("autosend on"));
    SendAndProbe(Request(50, {0}));
    // Read only after automatic sending was switched off: the count must stay the same between
    // this line and the status text it is compared with.
    const qint64 sent = sensor->Counters().sent;
    EXPECT_GE(sent, 5);
    const QString status = control.Execute("status");
    EXPECT_TRUE(status.contains(QStringLiteral("autosend off"))) << status.toStdString();
    // arg() puts the one number in both places marked %1. The frames sent and the sequence number
    // agree because no frame was dropped.
    EXPECT_TRUE(status.contains(
        QStringLiteral("frames sent %1, dropped 0, parts 0, purged 0, not made 0, sequence %1 "
                       "(in words 13-14)")
            .arg(sent)))
        << status.toStdString();
    // The reset comes while sending is off, so no new frame can raise the counters before they are
    // compared with 0.
    EXPECT_EQ(control.Execute("reset-counters"), QStringLiteral("ok"));
    // The command takes no argument, and a surplus word is refused rather than ignored.
    EXPECT_TRUE(control.Execute("reset-counters now").startsWith("error"));
    EXPECT_EQ(sensor->Counters().sent, 0);
    EXPECT_EQ(sensor->Sequence(), 0);
    // The next frame after the reset is number 0 again.
    received.clear();
    socket->write(Request(50, {1}));
    ASSERT_TRUE(WaitFor([this] { return received.size() >= 36; }));
    // The sequence number is spread over words 13 and 14, so both have to be 0 for frame number 0.
    EXPECT_EQ(Word(received, 13), 0);
    EXPECT_EQ(Word(received, 14), 0);
    SendAndProbe(Request(50, {0}));
}

// One long command line sets nearly every option to a value that can be told from the others, so a
// value that lands in the wrong field shows up.
TEST(Options, CommandLineFillsTheSettings) {
    sim::SimOptions o;
    const QStringList args = {"--tcp",
                              "0.0.0.0:5000",
                              "--link",
                              "/tmp/x",
                              "--baud",
                              "115200",
                              "--seed",
                              "42",
                              "--no-noise",
                              "--target",
                              "87.3,4",
                              "--parts",
                              "5,200",
                              "--pin",
                              "7=1234",
                              "--fault",
                              "delay=3100",
                              "--fault",
                              "split=20+16,gap=50",
                              "--close-after",
                              "10",
                              "--silent-after",
                              "0",
                              "--unsolicited",
                              "500,DEADBEEF",
                              "--control",
                              "0",
                              "--log",
                              "-",
                              "--eeprom",
                              "/tmp/e",
                              "--id",
                              "X",
                              "--frame-gap",
                              "30",
                              "--sequence"};
    // An empty string means no error. The test stops here on failure, as all the checks that
    // follow read the fields this call fills.
    ASSERT_EQ(sim::ParseOptions(args, &o), QString());
    EXPECT_TRUE(o.tcp);
    EXPECT_TRUE(o.sensor.sequenceWords);
    EXPECT_EQ(o.address, QHostAddress(QStringLiteral("0.0.0.0")));
    EXPECT_EQ(o.port, 5000);
    // --link alone turns the pseudo-terminal on, and --tcp beside it stays in force: both lines
    // can be offered at once.
    EXPECT_TRUE(o.pty);
    EXPECT_EQ(o.linkPath, QStringLiteral("/tmp/x"));
    // The settings hold an index and not the rate itself; 115200 baud is index 4.
    EXPECT_EQ(o.sensor.baudIndex, 4);
    EXPECT_EQ(o.sensor.seed, 42u);
    EXPECT_FALSE(o.sensor.noise);
    EXPECT_DOUBLE_EQ(o.target.gloss, 87.3);
    EXPECT_DOUBLE_EQ(o.target.diffuse, 4.0);
    EXPECT_TRUE(o.conveyor.enabled);
    EXPECT_EQ(o.conveyor.partLengthMs, 200);
    ASSERT_EQ(o.pins.size(), 1);
    EXPECT_EQ(o.pins[0].first, 7);
    EXPECT_EQ(o.pins[0].second, 1234);
    // --fault may be repeated. Each use appends a rule in the order given, so the split rule is at
    // index 1, its pieces of 20 and 16 bytes making up one 36-byte frame.
    ASSERT_EQ(o.faults.rules.size(), 2);
    EXPECT_EQ(o.faults.rules[1].pieces, (QList<int>{20, 16}));
    EXPECT_EQ(o.faults.closeAfterFrames, 10);
    // 0 is a real setting, silence from the very start. The value for "never silent" is -1, as the
    // "talk" command shows, so 0 must not be taken for unset.
    EXPECT_EQ(o.faults.silentAfterFrames, 0);
    EXPECT_EQ(o.faults.unsolicitedEveryMs, 500);
    EXPECT_EQ(o.faults.unsolicitedBytes, Hex("DEADBEEF"));
    // Port 0 asks for a free port chosen by the system; the program test below starts with it and
    // reads the real number from the output.
    EXPECT_EQ(o.controlPort, 0);
    EXPECT_EQ(o.logPath, QStringLiteral("-"));
    EXPECT_EQ(o.sensor.frameGapMs, 30);

    sim::SimOptions plain;
    ASSERT_EQ(sim::ParseOptions({}, &plain), QString());
    EXPECT_TRUE(plain.tcp); // some line is always offered
    // Without an address the program listens on loopback only; other machines reach it only if a
    // wider address is asked for, as in the command line above.
    EXPECT_EQ(plain.address, QHostAddress(QHostAddress::LocalHost));

    // Each list has a single mistake. 99999 is beyond the 16 bits of a port and would turn into
    // 34463 if it were merely cut down, and word 1 is just below the range 2-12 that can be
    // pinned.
    for (const QStringList& bad : QList<QStringList>{{"--tcp"},
                                                     {"--tcp", "99999"},
                                                     {"--baud", "12345"},
                                                     {"--pin", "1=5"},
                                                     {"--fault", "bogus"},
                                                     {"--target", "x"},
                                                     {"--frame-gap", "0"},
                                                     {"--whatever"}}) {
        sim::SimOptions o2;
        EXPECT_FALSE(sim::ParseOptions(bad, &o2).isEmpty()) << bad.join(' ').toStdString();
    }
}

// The program as a person starts it: where it listens on standard output, then a request
// over TCP and a command over the control port.
TEST(Program, ServesTcpAndControlPort) {
    // Runs the real binary in a process of its own, so the options, the event loop, both ports and
    // the handling of signals are tested together.
    QProcess sim;
    // Both ports are given as 0 so that tests running side by side cannot collide. The fault is
    // tied to order 3, which leaves the answers to other orders at their plain 36 bytes.
    sim.start(QStringLiteral(PELKO_SIM_BINARY),
              {"--no-noise", "--tcp", "0", "--control", "0", "--fault", "extra=2,order=3"});
    ASSERT_TRUE(sim.waitForStarted());
    QByteArray out;
    // Output can arrive in pieces, so it is gathered until "ready" appears. The port lines are
    // read only after that, when they are complete.
    ASSERT_TRUE(WaitFor([&] {
        out += sim.readAllStandardOutput();
        return out.contains("ready\n");
    }));
    int port = 0, controlPort = 0;
    // The port is the last word of its line. Both numbers start at 0, so a missing line is caught
    // by the two assertions after the loop.
    for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith("tcp "))
            port = line.split(' ').last().toInt();
        if (line.startsWith("control "))
            controlPort = line.split(' ').last().toInt();
    }
    ASSERT_GT(port, 0);
    ASSERT_GT(controlPort, 0);

    QTcpSocket client, control;
    QByteArray got, answers;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { got += client.readAll(); });
    QObject::connect(&control, &QTcpSocket::readyRead, [&] { answers += control.readAll(); });
    client.connectToHost(QHostAddress::LocalHost, quint16(port));
    control.connectToHost(QHostAddress::LocalHost, quint16(controlPort));
    ASSERT_TRUE(WaitFor([&] {
        return client.state() == QAbstractSocket::ConnectedState &&
               control.state() == QAbstractSocket::ConnectedState;
    }));
    client.write(Request(3));
    // The frame of 36 bytes and the 2 added by extra=2 make 38. Waiting for just 36 could end
    // before the surplus bytes arrive.
    ASSERT_TRUE(WaitFor([&] { return got.size() >= 38; }));
    EXPECT_EQ(got.left(4), Hex("00AA0003"));
    EXPECT_EQ(got.size(), 38); // the fault from the command line

    control.write("pin 7 1234\n");
    ASSERT_TRUE(WaitFor([&] { return answers.contains('\n'); }));
    EXPECT_EQ(answers, QByteArray("ok\n"));
    // The 38 bytes of the first answer must go, or Word() would count its words from the wrong
    // frame.
    got.clear();
    client.write(Request(5));
    ASSERT_TRUE(WaitFor([&] { return got.size() >= 36; }));
    // The value pinned over the control port comes back over TCP, so both ports work on the same
    // sensor.
    EXPECT_EQ(Word(got, 7), 1234);

    // A client that closes its sending side right after its command, as a shell pipe
    // does, still gets the answer.
    for (int i = 0; i < 5; ++i) {
        QTcpSocket once;
        QByteArray answer;
        QObject::connect(&once, &QTcpSocket::readyRead, [&] { answer += once.readAll(); });
        once.connectToHost(QHostAddress::LocalHost, quint16(controlPort));
        ASSERT_TRUE(WaitFor([&] { return once.state() == QAbstractSocket::ConnectedState; }));
        once.write("pin 7 99\n");
        // write() only fills Qt's own buffer. The bytes must reach the system before the raw
        // shutdown below, which knows nothing of that buffer.
        ASSERT_TRUE(once.waitForBytesWritten(5000));
        // SHUT_WR ends only the sending direction and leaves the socket open for the answer. It is
        // called on the descriptor because Qt's own disconnect would close both directions.
        ASSERT_EQ(::shutdown(int(once.socketDescriptor()), SHUT_WR), 0);
        ASSERT_TRUE(WaitFor([&] {
            // A connection closed without an answer ends the wait at once, and the comparison
            // below then reports which attempt it was.
            return answer.contains('\n') || once.state() == QAbstractSocket::UnconnectedState;
        }));
        EXPECT_EQ(answer, QByteArray("ok\n")) << "attempt " << i;
    }

    sim.terminate(); // SIGTERM: a clean exit
    EXPECT_TRUE(sim.waitForFinished(5000));
    // A process ended by the default action of SIGTERM would be reported as a crash, so a normal
    // exit shows that the program handles the signal itself.
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
}

// Help is a success, written to standard output with code 0; a bad option is an error, written to
// standard error with code 2. Both must end by themselves within the 5 seconds.
TEST(Program, HelpAndBadOptions) {
    QProcess help;
    help.start(QStringLiteral(PELKO_SIM_BINARY), {"--help"});
    ASSERT_TRUE(help.waitForFinished(5000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().startsWith("Usage: pelko-sim"));
    QProcess bad;
    bad.start(QStringLiteral(PELKO_SIM_BINARY), {"--fault", "bogus"});
    ASSERT_TRUE(bad.waitForFinished(5000));
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardError().contains("unknown fault"));
}

// A control client of its own socket, outside Qt: the test decides when it reads, and its
// receive buffer is small, so the server's answers pile up on the server's side.
class RawControlClient {
public:
    explicit RawControlClient(quint16 port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The size is set before connect() because TCP settles its window scaling while the
        // connection is made.
        const int small = 16384;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // connect() returns once the system has completed the handshake with the listening socket,
        // so this blocking call does not need the server's event loop to run.
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~RawControlClient() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // The object owns its descriptor, and a copy would close the same one a second time.
    RawControlClient(const RawControlClient&) = delete;
    RawControlClient& operator=(const RawControlClient&) = delete;

    bool Connected() const { return connected_; }

    // Sends what the system takes now of what is left; true once all is sent.
    bool SendSome(const QByteArray& all) {
        // sent_ keeps the position from call to call, so every call must pass the same bytes.
        // MSG_DONTWAIT returns instead of blocking when the buffer is full, which lets the test go
        // on handling events.
        while (sent_ < all.size()) {
            const ssize_t n = ::send(fd_, all.constData() + sent_,
                                     static_cast<size_t>(all.size() - sent_), MSG_DONTWAIT);
            // A full buffer also reports a negative result. It ends this round only, and the next
            // call carries on from sent_.
            if (n <= 0)
                break;
            sent_ += n;
        }
        return sent_ == all.size();
    }

    // Takes what has arrived and hands on its whole lines.
    void ReceiveLines(const std::function<void(const QByteArray&)>& take) {
        char buffer[65536];
        for (ssize_t n; (n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
            partial_.append(buffer, static_cast<qsizetype>(n));
            qsizetype at = 0;
            // With "ok\nerr" in partial_, take() gets "ok", at moves to 3 and the removal below
            // leaves "err" to be completed by a later read.
            for (qsizetype end; (end = partial_.indexOf('\n', at)) >= 0; at = end + 1)
                take(partial_.mid(at, end - at));
            partial_.remove(0, at);
        }
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    // Offset of the first byte not yet handed to the system.
    qsizetype sent_ = 0;
    QByteArray partial_;
};

// A control client that sends commands and does not read: the answers kept for it stay
// within the bound; once it reads, every command is answered, once and in order.
TEST(Control, AClientThatReadsLateIsAnsweredWithinABoundAndInOrder) {
    sim::Sensor sensor(Quiet());
    sim::ControlInterpreter control(&sensor);
    sim::ControlServer server(&control);
    ASSERT_TRUE(server.Listen(0));
    // More answers than the system's buffers of both sockets can hold: long ones (help),
    // with a numbered command now and then whose answer names it, to see the order.
    const qsizetype answer = control.Execute("help").toUtf8().size() + 1;
    // Enough answers to exceed 32 MiB, whatever the length of the help text. Were an answer 2000
    // bytes, this would give 16778 of them, 33556000 bytes against the 33554432 wanted.
    const qsizetype helps = (32 << 20) / answer + 1;
    const qsizetype every = 100;
    QByteArray all;
    for (qsizetype i = 0; i < helps; ++i) {
        all += "help\n";
        // Command c0 follows the first help, c1 the 101st, and so on, so the number is also the
        // position its error must have among the errors.
        if (i % every == 0)
            all += "c" + QByteArray::number(i / every) + '\n';
    }
    // Division rounded up, because the first numbered command comes at i = 0: 250 helps would
    // carry c0, c1 and c2, and (250 + 99) / 100 is 3.
    const qsizetype numbered = (helps + every - 1) / every;
    // The backlog may be passed by one answer at most, as an answer begun just below the limit is
    // still kept whole.
    const quint64 bound = static_cast<quint64>(sim::controlAnswerBacklog + answer);

    RawControlClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    // The client's socket is no event of the loop: WaitFor looks at it between events.
    quint64 most = 0;
    // Nothing is read in this phase, so the answers fill the buffers of both sockets and then pile
    // up in the server until its backlog is reached.
    EXPECT_TRUE(WaitFor(
        [&] {
            client.SendSome(all);
            most = std::max(most, server.AnswersWaiting());
            return most >= static_cast<quint64>(sim::controlAnswerBacklog);
        },
        30000))
        << "the server never held answers back";
    EXPECT_LE(most, bound);

    // Meanwhile another client is served as ever.
    QTcpSocket other;
    QByteArray otherGot;
    QObject::connect(&other, &QTcpSocket::readyRead, [&] { otherGot += other.readAll(); });
    other.connectToHost(QHostAddress::LocalHost, server.Port());
    ASSERT_TRUE(WaitFor([&] { return other.state() == QAbstractSocket::ConnectedState; }));
    other.write("status\n");
    EXPECT_TRUE(WaitFor([&] { return otherGot.endsWith("ok\n"); })) << otherGot.toStdString();
    EXPECT_TRUE(otherGot.startsWith("requests ")) << otherGot.toStdString();

    // Only a help answer ends in a line "ok" and only a numbered command gives a line "error", so
    // the two kinds are counted apart. The other lines of the help text are passed over.
    qsizetype oks = 0;
    QList<QByteArray> errors;
    const auto take = [&](const QByteArray& line) {
        if (line == "ok")
            ++oks;
        else if (line.startsWith("error"))
            errors.append(line);
    };
    EXPECT_TRUE(WaitFor(
        [&] {
            // Sending goes on beside reading, since commands left over from the first phase can
            // leave only as room appears.
            const bool allSent = client.SendSome(all);
            most = std::max(most, server.AnswersWaiting());
            client.ReceiveLines(take);
            return allSent && oks >= helps && errors.size() >= numbered;
        },
        30000))
        << oks << " of " << helps << " answered";
    EXPECT_LE(most, bound);
    // The wait ends at "at least" this many, so the exact comparison is what catches a command
    // answered twice.
    EXPECT_EQ(oks, helps);
    ASSERT_EQ(errors.size(), numbered);
    for (qsizetype i = 0; i < numbered; ++i)
        EXPECT_EQ(errors[i],
                  "error: unknown command \"c" + QByteArray::number(i) + "\" (try help)");
}

// A line is a command up to its limit; a longer one cuts the client off, and the other
// clients are served on.
TEST(Control, ALineBeyondTheLimitCutsTheClientOff) {
    sim::Sensor sensor(Quiet());
    sim::ControlInterpreter control(&sensor);
    sim::ControlServer server(&control);
    ASSERT_TRUE(server.Listen(0));
    struct Case {
        qsizetype length;
        bool answered;
    };
    // The two lengths sit on either side of the limit: a line of exactly the limit is still a
    // command, and one byte more is not.
    for (const Case& c :
         {Case{sim::controlLineLimit, true}, Case{sim::controlLineLimit + 1, false}}) {
        SCOPED_TRACE(c.length);
        QTcpSocket client;
        QByteArray got;
        QObject::connect(&client, &QTcpSocket::readyRead, [&] { got += client.readAll(); });
        client.connectToHost(QHostAddress::LocalHost, server.Port());
        ASSERT_TRUE(WaitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }));
        // A word the interpreter does not know, sent in pieces as a slow client would.
        const QByteArray line = QByteArray("x").repeated(c.length);
        // Waiting for each piece to be written spreads the line over many sends, so the limit has
        // to hold for the line as it grows and not for a single read.
        for (qsizetype at = 0; at < line.size(); at += 10000) {
            client.write(line.mid(at, 10000));
            ASSERT_TRUE(WaitFor([&] { return client.bytesToWrite() == 0; }));
        }
        // The line break comes only now, and the status command behind it shows whether the
        // connection is still served after the long line.
        client.write("\nstatus\n");
        ASSERT_TRUE(WaitFor([&] {
            // Either outcome ends the wait, so the refused case does not have to run into the
            // timeout.
            return got.endsWith("ok\n") || client.state() == QAbstractSocket::UnconnectedState;
        }));
        if (c.answered) {
            EXPECT_TRUE(got.startsWith("error: unknown command \"xxx"))
                << got.left(40).toStdString();
            // The line break in front requires the status answer to start a line of its own after
            // the error, so both commands were answered in order.
            EXPECT_TRUE(got.contains("\nrequests "));
        } else {
            EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
            // The client gets nothing at all: no error for the long line and no answer to the
            // status command that followed it.
            EXPECT_EQ(got, QByteArray());
        }
    }
}

} // namespace
