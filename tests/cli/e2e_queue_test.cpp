// pelko-cli publish and its queue directory: a second publisher on a queue in use ends at
// once with its own exit status and leaves the first one's frames alone; a directory that
// others may write is not used; two sensors of one model without --sensor-name get a
// queue and a topic each.

#include "tests/cli/publishfixture.h"

#include <sys/stat.h>

namespace {

using namespace publishtest;

TEST_F(PublishTest, ASecondPublisherOnAQueueInUseEndsAndTheFirstGoesOn) {
    // Subscribed before the publisher starts, since the check at the end expects the sequence
    // numbers to run from 1.
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());
    Start();
    // Three frames received prove that the first publisher already holds its queue when the second
    // one starts.
    ASSERT_TRUE(WaitData(subscriber, 3));

    // The second one on a sensor of its own, the queue the same.
    sim::Sensor other;
    // With a line of its own the second publisher cannot fail over the sensor connection, so the
    // queue is all the two contend for.
    const std::unique_ptr<sim::TcpServer> otherLine = simline::ListenOnLoopback(&other);
    ASSERT_TRUE(otherLine);
    const QStringList second{"--tcp", QStringLiteral("127.0.0.1:%1").arg(otherLine->Port()),
                             "publish", "--broker", broker->Address(), "--sensor-name", "line3",
                             "--queue-dir", dir.filePath("queue"), "--interval", "0",
                             "--count", "5"};
    const CliResult r = Run(second);
    EXPECT_EQ(r.exitCode, 8) << r.err.toStdString();
    ExpectOneErrorLine(r, "is in use by another publisher");
    // The error has to name the process that holds the queue, here the first publisher's id.
    EXPECT_TRUE(r.err.contains(QByteArray::number(publisher.processId()))) << r.err.toStdString();

    // Counted after the second one has ended, so that frames sent earlier do not pass for
    // progress: with 7 here, the wait is for 10.
    const qsizetype before = subscriber.On(dataTopic).size();
    ASSERT_TRUE(WaitData(subscriber, static_cast<int>(before) + 3)) << "the first one stopped";
    Signal(SIGTERM);
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(publisher.exitCode(), 0) << err.toStdString();
    const QList<QByteArray> data = subscriber.On(dataTopic);
    const QString run = Json(data.first()).value("run").toString();
    // Every frame must carry the run id of the first frame, and the numbers 1 to n in order rule
    // out a gap or a repeat.
    EXPECT_EQ(OfRun(data, run).size(), data.size()) << "frames of another run on its topic";
    EXPECT_EQ(Seqs(data), OneTo(static_cast<int>(data.size())));

    // Free again once the first has ended.
    const CliResult later = Run(second);
    EXPECT_EQ(later.exitCode, 0) << later.err.toStdString();
}

TEST_F(PublishTest, AQueueDirectoryOthersMayWriteIsNotUsed) {
    const QString open = dir.filePath("open");
    ASSERT_TRUE(QDir().mkpath(open));
    // The mode is set explicitly because the umask would take write bits away from a newly made
    // directory, while chmod ignores it.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    const CliResult r = Run(Line(SimLine::Tcp) +
                            QStringList{"publish", "--broker", broker->Address(), "--sensor-name",
                                        "line3", "--queue-dir", open, "--count", "1"});
    EXPECT_EQ(r.exitCode, 6) << r.err.toStdString();
    ExpectOneErrorLine(r, "may be written by other users (mode 0777)");
    EXPECT_EQ(QDir(open).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(PublishTest, TwoSensorsOfOneModelGetAQueueAndATopicEach) {
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());
    sim::Sensor twin; // the same identification text
    const std::unique_ptr<sim::TcpServer> twinLine = simline::ListenOnLoopback(&twin);
    ASSERT_TRUE(twinLine);
    const QString state = dir.filePath("state");
    QList<QByteArray> topics;
    // Each publisher finishes before the next starts, so separate queues must come from the
    // sensors' addresses and not from a clash over a queue in use.
    for (const QStringList& line :
         {Line(SimLine::Tcp),
          QStringList{"--tcp", QStringLiteral("127.0.0.1:%1").arg(twinLine->Port())}}) {
        QProcess process;
        ASSERT_TRUE(CliTest::Start(process,
                          line + QStringList{"publish", "--broker", broker->Address(),
                                             "--interval", "0", "--count", "2"},
                          [&](QProcess& p) {
                              // setProcessEnvironment replaces the whole environment, so the copy
                              // keeps the inherited variables and changes just the state
                              // directory, which holds the default queues.
                              QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                              env.insert("XDG_STATE_HOME", state);
                              p.setProcessEnvironment(env);
                          }));
        const CliResult r = Finish(process);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        topics << "pelko/PELKO_GS-100_V4.7_SIM_127.0.0.1_" +
                      line.last().section(':', 1).toLatin1() + "/data";
    }
    for (const QByteArray& topic : topics) {
        // Exactly 2, the --count of one run: if both sensors shared a topic, it would collect 4.
        EXPECT_TRUE(ui::WaitUntil([&] { return subscriber.On(topic).size() == 2; }, 20.0))
            << topic.toStdString();
    }
    EXPECT_NE(topics[0], topics[1]);
    EXPECT_EQ(QDir(state + "/pelko/queue").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

} // namespace
