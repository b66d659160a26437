// Nothing lost on the way to the broker, with the real pelko-cli, the simulated sensor
// numbering its frames and a real mosquitto: a broker that takes frames and never
// acknowledges them, one down at the start, a publisher killed at any moment of its run,
// a broker host that drops every connection, a queue on a full disk and a sensor that
// falls silent. After each, the sensor's numbers of the frames the subscriber got show
// that every frame taken from the line arrived, in order apart from repeats.

#include "cli/diskqueue.h"
#include "tests/cli/publishfixture.h"
#include "tests/testports.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/resource.h>

namespace {

using namespace publishtest;

// The sensor's numbers first to last, in a row.
QList<qint64> Row(qint64 first, qint64 last) {
    QList<qint64> row;
    for (qint64 n = first; n <= last; ++n) {
        row << n;
    }
    return row;
}

class PublishDeliveryTest : public PublishTest {
protected:
    QList<QByteArray> Data(mqtttest::Subscriber& s) { return Distinct(s.On(dataTopic)); }
    // The sensor's numbers of the frames it sent (the first `sent`, all without) that the
    // subscriber has not got.
    QList<qint64> Missing(mqtttest::Subscriber& s, qint64 sent = -1) {
        const QList<qint64> numbers = SensorNumbers(Data(s));
        const std::set<qint64> got(numbers.begin(), numbers.end());
        QList<qint64> missing;
        for (qint64 n = 0; n < (sent < 0 ? SensorSent() : sent); ++n) {
            if (!got.count(n)) {
                missing << n;
            }
        }
        return missing;
    }
    // Stops the publisher with SIGTERM and gives it the drain and the farewell, with room
    // for a loaded machine.
    void StopWithin(double seconds) {
        Signal(SIGTERM);
        ASSERT_TRUE(WaitEnd(seconds)) << "still running " << seconds << " s after SIGTERM";
        err += publisher.readAllStandardError();
    }
    // Every frame the sensor sent, each once and in order, by the sensor's own numbers.
    void ExpectEverySentFrameInOrder(mqtttest::Subscriber& s) {
        const QList<qint64> numbers = SensorNumbers(Data(s));
        EXPECT_FALSE(numbers.contains(-2)) << "two frames with the same values";
        EXPECT_EQ(numbers, Row(0, SensorSent() - 1)) << err.toStdString();
    }
};

TEST_F(PublishDeliveryTest, FramesABrokerTookWithoutAcknowledgingAreSentAgainByTheNextRun) {
    NumberedSensor(200);
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#", true);
    ASSERT_TRUE(subscriber.WaitSubscribed());
    Start({"--drain-seconds", "1"});
    ASSERT_TRUE(WaitData(subscriber, 20));
    broker->Signal(SIGSTOP); // takes the frames into its socket, acknowledges none
    const qint64 at = SensorSent();
    ASSERT_TRUE(ui::WaitUntil([&] { return SensorSent() >= at + 100; }, 20.0));
    StopWithin(1.0 + 2.0 + 6.0);
    EXPECT_EQ(publisher.exitCode(), 7) << err.toStdString();
    EXPECT_TRUE(err.contains("frames not taken by the broker yet")) << err.toStdString();
    broker->Signal(SIGCONT);

    const qint64 sentBefore = SensorSent(); // the first run stopped the sensor's sending
    err.clear();
    Start();
    ASSERT_TRUE(ui::WaitUntil([&] { return Missing(subscriber, sentBefore).isEmpty(); }, 30.0))
        << "frames of the first run missing: "
        << testing::PrintToString(Missing(subscriber, sentBefore));
    StopWithin(30.0);
    EXPECT_EQ(publisher.exitCode(), 0) << err.toStdString();
    ASSERT_TRUE(ui::WaitUntil([&] { return Missing(subscriber).isEmpty(); }, 20.0));
    ExpectEverySentFrameInOrder(subscriber);
}

TEST_F(PublishDeliveryTest, ABrokerDownAtTheStartLosesNothingFromTheFirstFrame) {
    NumberedSensor(100);
    {
        // A session the broker keeps while it is down: it takes the frames meanwhile.
        mqtttest::Subscriber first(broker->Port(), "pelko/#", true);
        ASSERT_TRUE(first.WaitSubscribed());
    }
    broker->Stop();
    Start({"--drain-seconds", "5"});
    ASSERT_TRUE(WaitErr("not reached: Connection refused: frames wait in the queue"));
    ASSERT_TRUE(ui::WaitUntil([&] { return SensorSent() >= 50; }, 20.0))
        << "no frame taken while the broker is down";
    ASSERT_TRUE(broker->Start());
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#", true);
    ASSERT_TRUE(WaitErr("connected"));
    ASSERT_TRUE(WaitData(subscriber, static_cast<int>(SensorSent()) + 20));
    StopWithin(30.0);
    EXPECT_EQ(publisher.exitCode(), 0) << err.toStdString();
    ASSERT_TRUE(ui::WaitUntil([&] { return Missing(subscriber).isEmpty(); }, 20.0));
    EXPECT_EQ(Seqs(Data(subscriber)), OneTo(SensorSent()));
    ExpectEverySentFrameInOrder(subscriber);
}

// The moments of a run a SIGKILL may hit. After it the next run sends every frame the
// killed one had taken from the line (every one in its queue at the kill): its seqs from
// 1 without a gap, the sensor's frames in a row.
enum class Moment { FramesFlowing, BrokerAwayAcrossSegments, FramesUnacknowledged, InTheDrain };

struct KillCase {
    const char* what;
    Moment moment;
};

void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.what;
}

class KilledPublisher : public PublishDeliveryTest, public testing::WithParamInterface<KillCase> {};

TEST_P(KilledPublisher, TheNextRunSendsEveryFrameTheKilledOneHadTaken) {
    NumberedSensor(200);
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#", true);
    ASSERT_TRUE(subscriber.WaitSubscribed());
    const Moment moment = GetParam().moment;
    switch (moment) {
    case Moment::FramesFlowing:
        Start();
        ASSERT_TRUE(WaitData(subscriber, 40));
        break;
    case Moment::BrokerAwayAcrossSegments:
        broker->Stop();
        Start({"--queue-frames", "160"}); // segments of 20 frames
        // The queue's own files, not the sensor's count: a loaded publisher lags behind.
        ASSERT_TRUE(ui::WaitUntil(
            [&] { return QDir(dir.filePath("queue")).entryList({"*.q"}).size() >= 3; }, 20.0))
            << "the queue never reached its third segment";
        break;
    case Moment::FramesUnacknowledged:
        Start();
        ASSERT_TRUE(WaitData(subscriber, 20));
        broker->Signal(SIGSTOP);
        ASSERT_TRUE(ui::WaitUntil([&] { return SensorSent() >= 80; }, 20.0));
        break;
    case Moment::InTheDrain:
        Start({"--drain-seconds", "30"});
        ASSERT_TRUE(WaitData(subscriber, 20));
        broker->Signal(SIGSTOP);
        ASSERT_TRUE(ui::WaitUntil([&] { return SensorSent() >= 80; }, 20.0));
        Signal(SIGTERM);
        ASSERT_TRUE(WaitErr("stopping: "));
        break;
    }
    publisher.kill();
    ASSERT_TRUE(WaitEnd());
    const QList<QByteArray> queued = QueueRecords(dir.filePath("queue"));
    if (moment == Moment::BrokerAwayAcrossSegments) {
        EXPECT_GE(QDir(dir.filePath("queue")).entryList({"*.q"}).size(), 3);
        ASSERT_TRUE(broker->Start());
    } else {
        broker->Signal(SIGCONT);
    }
    ASSERT_FALSE(queued.isEmpty() && Data(subscriber).isEmpty()) << "nothing taken before the kill";
    const QString killed =
        Json(queued.isEmpty() ? Data(subscriber).first() : queued.first()).value("run").toString();
    qint64 taken = 0; // the killed run's last frame that reached the queue
    for (const QByteArray& p : queued + OfRun(Data(subscriber), killed)) {
        taken = std::max(taken, Json(p).value("seq").toInteger());
    }

    err.clear();
    Start();
    ASSERT_TRUE(ui::WaitUntil(
        [&] {
            return OfRun(Data(subscriber), killed).size() >= taken &&
                   Data(subscriber).size() > taken + 20;
        },
        30.0))
        << OfRun(Data(subscriber), killed).size() << " of " << taken << " frames of the killed run";
    StopWithin(30.0);
    EXPECT_EQ(publisher.exitCode(), 0) << err.toStdString();

    const QList<QByteArray> before = OfRun(Data(subscriber), killed);
    EXPECT_EQ(Seqs(before), OneTo(taken));
    EXPECT_EQ(SensorNumbers(before), Row(0, taken - 1)) << "the sensor's first frames, in a row";
    const QList<QByteArray> data = Data(subscriber);
    const QList<QByteArray> after = data.mid(before.size());
    EXPECT_EQ(OfRun(data, killed), data.mid(0, before.size()))
        << "a frame of the next run came first";
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(Seqs(after), OneTo(after.size()));
    const QList<qint64> numbers = SensorNumbers(after);
    EXPECT_EQ(numbers, Row(numbers.first(), SensorSent() - 1));
    EXPECT_GE(numbers.first(), taken);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, KilledPublisher,
    testing::Values(KillCase{"FramesFlowing", Moment::FramesFlowing},
                    KillCase{"BrokerAwayAcrossSegments", Moment::BrokerAwayAcrossSegments},
                    KillCase{"FramesUnacknowledged", Moment::FramesUnacknowledged},
                    KillCase{"InTheDrain", Moment::InTheDrain}),
    [](const testing::TestParamInfo<KillCase>& moment) { return std::string(moment.param.what); });

// A host that takes the connection and closes it, or takes it and never answers: the
// publisher tries it again and again, and SIGTERM still ends the run within the drain and
// the farewell, with the queue closed cleanly for the next run.
TEST_F(PublishDeliveryTest, AStopEndsInTimeWhateverTheBrokersHostDoes) {
    const struct {
        const char* what;
        bool closeAtOnce;
    } cases[] = {{"closes every connection", true}, {"never answers", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTcpServer host;
        ASSERT_TRUE(host.listen(QHostAddress::LocalHost));
        QList<QTcpSocket*> held;
        QObject::connect(&host, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* s = host.nextPendingConnection()) {
                if (c.closeAtOnce) {
                    s->abort();
                    s->deleteLater();
                } else {
                    held << s;
                }
            }
        });
        brokerAddress = QStringLiteral("127.0.0.1:%1").arg(host.serverPort());
        const QString queueDir = dir.filePath("queue");
        QDir(queueDir).removeRecursively();
        err.clear();
        sensor->SetAutoSendRate(200);
        Start({"--drain-seconds", "1"});
        const qint64 at = SensorSent();
        if (c.closeAtOnce) {
            ASSERT_TRUE(WaitErr("not reached"));
        } else {
            ASSERT_TRUE(ui::WaitUntil([&] { return !held.isEmpty(); }, 20.0));
        }
        ASSERT_TRUE(ui::WaitUntil([&] { return SensorSent() >= at + 50; }, 20.0));
        StopWithin(1.0 + 2.0 + 6.0);
        EXPECT_EQ(publisher.exitCode(), 7) << err.toStdString();
        const QRegularExpressionMatch waiting =
            QRegularExpression("(\\d+) frames not taken by the broker yet")
                .match(QString::fromUtf8(err));
        ASSERT_TRUE(waiting.hasMatch()) << err.toStdString();
        cli::DiskQueue next(queueDir, 1000000);
        QString error;
        QStringList notes;
        ASSERT_TRUE(next.Open(&error, &notes));
        EXPECT_TRUE(notes.isEmpty()) << notes.join('\n').toStdString();
        EXPECT_EQ(next.Size(), waiting.captured(1).toLongLong())
            << "the queue holds what the run said";
        next.Close();
        qDeleteAll(held);
    }
}

// The disk of the publisher alone is full: it can grow no file (as tests/fulldisk.h does,
// but set in the child between fork and exec, so that only the publisher's writes fail).
void FillDiskOf(QProcess& process) {
    process.setChildProcessModifier([] {
        rlimit none{};
        getrlimit(RLIMIT_FSIZE, &none);
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
        std::signal(SIGXFSZ, SIG_IGN);
    });
}

TEST_F(PublishDeliveryTest, AQueueOnAFullDiskStillPublishesEveryFrameAndSaysHowMany) {
    NumberedSensor(200);
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());
    FillDiskOf(publisher);
    Start({"--count", "300"});
    ASSERT_TRUE(WaitEnd(60.0));
    err += publisher.readAllStandardError();
    EXPECT_EQ(publisher.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(err.count("pelko-cli: the broker queue cannot be written ("), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("File too large)")) << "the system's reason";
    EXPECT_TRUE(err.contains("the queue could not be written for 300 frames")) << err.toStdString();
    ASSERT_TRUE(WaitData(subscriber, 300));
    EXPECT_EQ(Seqs(Data(subscriber)), OneTo(300));
    EXPECT_EQ(SensorNumbers(Data(subscriber)), Row(0, 299));
}

// Neither the disk nor the broker takes the frames: the run does not claim they wait for
// the next one, it says how many were lost and ends as a failed write does.
TEST_F(PublishDeliveryTest, FramesNeitherTheDiskNorTheBrokerTookAreCountedAsLost) {
    NumberedSensor(200);
    const testnet::RefusedPort nobodyListens;
    brokerAddress = QStringLiteral("127.0.0.1:%1").arg(nobodyListens.Port());
    FillDiskOf(publisher);
    Start({"--count", "50", "--drain-seconds", "0.5"});
    ASSERT_TRUE(WaitEnd(30.0));
    err += publisher.readAllStandardError();
    EXPECT_EQ(publisher.exitCode(), 6) << err.toStdString();
    EXPECT_TRUE(err.contains("50 frames lost: the queue could not take them and the broker did "
                             "not"))
        << err.toStdString();
    EXPECT_FALSE(err.contains("not taken by the broker yet")) << "nothing waits for a next run";
}

TEST_F(PublishDeliveryTest, ASilentSensorIsQuietAndOnlineAgainAtItsNextFrame) {
    sensor->SetAutoSendRate(0.1); // the first frame comes after 10 s
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());
    Start({"--quiet-after", "0.5"});
    ASSERT_TRUE(WaitState(subscriber, "quiet", 20.0));
    sensor->SetAutoSendRate(100);
    ASSERT_TRUE(WaitState(subscriber, "online", 20.0));
    StopWithin(30.0);
    EXPECT_EQ(publisher.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("no frame for 0.5 s: the sensor is quiet")) << err.toStdString();

    const QList<QByteArray> statuses = subscriber.On(statusTopic);
    const QList<QByteArray> states = States(statuses);
    ASSERT_GE(states.size(), 4) << states.join(' ').toStdString();
    EXPECT_EQ(states.mid(0, 3), (QList<QByteArray>{"online", "quiet", "online"}));
    EXPECT_EQ(states.last(), "offline");
    // A stall of this machine longer than the quiet time may bring a quiet spell of its
    // own while frames flow: each is ended by the next frame.
    for (qsizetype i = 3; i + 1 < states.size(); ++i) {
        EXPECT_TRUE(states[i] == "quiet" || states[i] == "online") << i;
        EXPECT_NE(states[i], states[i - 1]) << i;
    }
    const QJsonObject quiet = Json(statuses[1]);
    EXPECT_FALSE(quiet.contains("last_frame")) << "no frame came yet";
    EXPECT_EQ(quiet.value("id").toString(), "PELKO GS-100 V4.7 SIM");
    const QJsonObject online = Json(statuses[2]);
    EXPECT_GE(online.value("time").toString(), quiet.value("time").toString());
    EXPECT_EQ(online.value("last_frame").toString(), online.value("time").toString())
        << "online again at the frame";
}

} // namespace
