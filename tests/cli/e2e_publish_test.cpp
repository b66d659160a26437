// pelko-cli publish end to end: the real program against the simulated sensor of the test
// and a real mosquitto broker on loopback, watched by a subscriber. Every frame arrives
// once and in order with the sensor's values; the status follows the publisher (online,
// its last will when it is killed, a lost line, the sensor's band); a restarted broker
// loses nothing; a full queue says how many frames it dropped; a password goes over TLS
// only; bad options end with one error line and their exit code.

#include "tests/cli/publishfixture.h"

#include <sys/stat.h>

namespace {

using namespace publishtest;

// The subscriber is in place before the publisher starts, so it sees both the first status and the
// first frame. The payloads are then compared with the simulator's own list of sent frames instead
// of fixed values.
TEST_F(PublishTest, EveryFrameTheSensorSentArrivesOnceInOrderWithItsValues) {
    sensor->SetNoise(true); // every frame differs
    sensor->SetAutoSendRate(500);
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());

    // At 500 frames a second the 300 frames take about 0.6 s of sending, so the 60 s limit is only
    // room for a slow machine.
    const CliResult r = Run(Publish({"--triggered", "--count", "300"}), {}, 60.0);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "");
    // The end of the process says nothing about what the subscriber has read by then, so the lists
    // are taken only after the closing status has arrived.
    ASSERT_TRUE(WaitState(subscriber, "offline"));
    const QList<QByteArray> data = subscriber.On(dataTopic);
    EXPECT_EQ(Seqs(data), OneTo(300));
    // value(0) gives an empty payload when no frame came, so the checks below fail with a message
    // instead of reading past the end of the list.
    const QString run = Json(data.value(0)).value("run").toString();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{16}$").match(run).hasMatch()) << run.toStdString();
    for (const QByteArray& p : data) {
        ASSERT_EQ(Json(p).value("run").toString(), run) << "one run, one name";
    }
    QList<QByteArray> values;
    for (const QByteArray& p : data) {
        values << PayloadValues(p);
    }
    // The sensor may have sent more than 300 frames before its sending was stopped, so only its
    // first 300 are compared.
    EXPECT_EQ(values, SentFrames(*sensor).mid(0, 300));
    const QRegularExpression utcMs("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$");
    EXPECT_TRUE(utcMs.match(Json(data.value(0)).value("time").toString()).hasMatch())
        << data.value(0).toStdString();

    const QList<QByteArray> status = subscriber.On(statusTopic);
    // The exact list also rules out a quiet spell, a lost line or a repeated status in between.
    EXPECT_EQ(States(status), (QList<QByteArray>{"online", "offline"}));
    const QJsonObject online = Json(status.value(0));
    EXPECT_EQ(online.value("id").toString(), "PELKO GS-100 V4.7 SIM");
    EXPECT_TRUE(online.value("line").toString().startsWith("tcp 127.0.0.1:"));
    EXPECT_EQ(online.value("run").toString(), run);
    EXPECT_FALSE(online.contains("band")) << "the simulator evaluates NORM/INT";
    EXPECT_EQ(Json(status.value(1)).value("run").toString(), run);
    // The simulator may handle the stop order only after the publisher has ended, hence a wait
    // instead of a single look.
    EXPECT_TRUE(ui::WaitUntil([&] { return !sensor->AutoSending(); }, 10.0));
    // Acknowledged frames leave no file behind; a file here would hold frames that a next run
    // sends again.
    EXPECT_EQ(QDir(dir.filePath("queue")).entryList(QDir::Files), QStringList());
}

// Runs twice on the same queue directory: four polled frames first, then one more. The second run
// shows that the topic stays the same while the run's name changes.
TEST_F(PublishTest, PolledFramesAndTheNameFromTheIdentification) {
    mqtttest::Subscriber subscriber(broker->Port(), "plant2/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());
    const QStringList line = Line(SimLine::Tcp);
    // The arguments are spelled out here and leave out --sensor-name, so that the publisher has to
    // build the topic from the identification.
    const CliResult r =
        Run(line + QStringList{"publish", "--broker", broker->Address(), "--interval", "0",
                               "--count", "4", "--topic-prefix", "plant2/gloss", "--queue-dir",
                               dir.filePath("queue")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The identification text and the line: two sensors of one model differ by their line.
    const QByteArray topic = "plant2/gloss/PELKO_GS-100_V4.7_SIM_127.0.0.1_" +
                             QByteArray::number(server->Port()) + "/data";
    // The subscriber may lag behind the finished process, so the four frames are waited for before
    // the list is copied.
    ASSERT_TRUE(ui::WaitUntil([&] { return subscriber.On(topic).size() >= 4; }, 20.0));
    const QList<QByteArray> data = subscriber.On(topic);
    EXPECT_EQ(Seqs(data), OneTo(4));
    for (const QByteArray& p : data) {
        // The reference target without noise, as the record file has it.
        EXPECT_EQ(PayloadValues(p), "2000\t2500\t150\t943\t1325\t100.0\t0.0\t255\t34");
    }
    // Four frames cost exactly four requests: none is polled beyond --count, and none is asked for
    // twice.
    EXPECT_EQ(Orders().count(link::ORD_GETDATA), 4);

    const CliResult again =
        Run(Line(SimLine::Tcp) + QStringList{"publish", "--broker", broker->Address(), "--interval",
                                             "0", "--count", "1", "--topic-prefix", "plant2/gloss",
                                             "--queue-dir", dir.filePath("queue")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // The subscriber's list goes on across both runs, so the fifth payload is the only one of the
    // second run, and last() below picks it.
    ASSERT_TRUE(ui::WaitUntil([&] { return subscriber.On(topic).size() >= 5; }, 20.0));
    EXPECT_NE(Json(subscriber.On(topic).last()).value("run"), Json(data.first()).value("run"))
        << "a new run has a new name, so (run, seq) stays unique";
    // The count starts at 1 again in the second run, which is why seq alone does not identify a
    // frame.
    EXPECT_EQ(Json(subscriber.On(topic).last()).value("seq").toInteger(), 1);
}

// SIGKILL leaves the process no chance to publish a farewell, so the offline status has to come
// from the will the broker holds for it.
TEST_F(PublishTest, AKilledPublisherLeavesItsLastWillOffline) {
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());
    Start();
    ASSERT_TRUE(WaitData(subscriber, 3));
    // With online as the only status so far, the offline awaited below must have come after the
    // kill.
    EXPECT_EQ(States(subscriber.On(statusTopic)), QList<QByteArray>{"online"});
    publisher.kill();
    ASSERT_TRUE(WaitEnd());
    EXPECT_TRUE(WaitState(subscriber, "offline", 30.0));
}

// Cuts the sensor's connection under a running publisher and follows it through the loss, the
// reopening and an orderly stop. The broker stays up the whole time.
TEST_F(PublishTest, ALostLineIsReportedThenOpenedAgainAndCountingGoesOn) {
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());
    Start();
    ASSERT_TRUE(WaitData(subscriber, 5));
    // Closes the connection from the sensor's side; the server goes on listening, so the publisher
    // can open the line again.
    server->DropClient();
    ASSERT_TRUE(WaitState(subscriber, "line-lost"));
    const QList<QByteArray> status = subscriber.On(statusTopic);
    EXPECT_TRUE(Json(status.last()).value("reason").toString().contains("line lost"))
        << status.last().toStdString();
    ASSERT_TRUE(WaitState(subscriber, "online"));
    // Counted once the line is back, so the five further frames waited for must come over the new
    // connection or still be on their way from the old one.
    const int before = static_cast<int>(subscriber.On(dataTopic).size());
    ASSERT_TRUE(WaitData(subscriber, before + 5)) << "no frames after the line came back";
    Signal(SIGTERM);
    ASSERT_TRUE(WaitEnd());
    err += publisher.readAllStandardError();
    EXPECT_EQ(publisher.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("opening it again")) << err.toStdString();
    ASSERT_TRUE(WaitState(subscriber, "offline"));
    const QList<qint64> seqs = Seqs(subscriber.On(dataTopic));
    // The total is not known beforehand, so the list is held against its own length: 12 frames
    // must be numbered 1 to 12, without a gap or a fresh start at the lost line.
    EXPECT_EQ(seqs, OneTo(seqs.size()));
    // One loss gives exactly one line-lost and one new online, however many attempts the reopening
    // took.
    EXPECT_EQ(States(subscriber.On(statusTopic)),
              (QList<QByteArray>{"online", "line-lost", "online", "offline"}));
    EXPECT_TRUE(ui::WaitUntil([&] { return !sensor->AutoSending(); }, 10.0));
}

// The band a plant's overview judges parts against is the sensor's own, read when the
// line opens: it follows a sensor whose teach table changed while its line was down, and
// is left out once the sensor no longer evaluates GF.
TEST_F(PublishTest, TheOnlineStatusCarriesTheSensorsBandAsReadAtEachOpening) {
    // A reference into the running simulator's memory: the values written further down are what
    // the publisher reads when it opens the line again.
    sim::SensorMemory& ram = sensor->Model().ram;
    ram.para[sim::PARA_EVALMODE] = 1;
    ram.teach[0] = 853; // tenths: 85.3
    ram.teach[1] = 40;
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());
    Start();
    ASSERT_TRUE(WaitState(subscriber, "online"));
    // Looks at the latest status on each call. A status without a band gives an empty object,
    // whose gf and tol read as 0 and fail the comparisons.
    const auto band = [&] {
        return Json(subscriber.On(statusTopic).last()).value("band").toObject();
    };
    EXPECT_EQ(band().value("gf").toDouble(), 85.3);
    EXPECT_EQ(band().value("tol").toDouble(), 4.0);

    // The second row keeps the values of the first and changes only the evaluation mode, so a
    // missing band can only be due to the mode.
    const struct {
        uint16_t evalmode, gf, tol;
        bool banded;
    } changes[] = {{1, 900, 25, true}, {0, 900, 25, false}};
    for (const auto& c : changes) {
        // Taken before the line is dropped, as the base for telling the new online status from the
        // one already in the list.
        const qsizetype before = subscriber.On(statusTopic).size();
        server->DropClient();
        ASSERT_TRUE(WaitState(subscriber, "line-lost"));
        EXPECT_FALSE(Json(subscriber.On(statusTopic).last()).contains("band"));
        ram.para[sim::PARA_EVALMODE] = c.evalmode;
        ram.teach[0] = c.gf;
        ram.teach[1] = c.tol;
        // Two statuses must have been added, the loss and the online after it. In the first round
        // before is 1, the loss makes it 2 and the new online 3, the first size above before + 1.
        ASSERT_TRUE(ui::WaitUntil(
            [&] {
                const QList<QByteArray> s = subscriber.On(statusTopic);
                return s.size() > before + 1 && States(s).last() == "online";
            },
            30.0));
        EXPECT_EQ(Json(subscriber.On(statusTopic).last()).contains("band"), c.banded)
            << subscriber.On(statusTopic).last().toStdString();
        if (c.banded) {
            // The memory holds tenths, so 900 and 25 must arrive as 90.0 and 2.5. Dividing by 10.0
            // gives the double nearest to the decimal number, so an exact comparison holds.
            EXPECT_EQ(band().value("gf").toDouble(), c.gf / 10.0);
            EXPECT_EQ(band().value("tol").toDouble(), c.tol / 10.0);
        }
    }
    Signal(SIGTERM);
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(publisher.exitCode(), 0) << publisher.readAllStandardError().toStdString();
}

// A restarted broker that lost the retained status (its database gone) has it again,
// band and all, as soon as the publisher is connected again.
TEST_F(PublishTest, ARestartedBrokerGetsTheStatusWithItsBandAgain) {
    // Goes through the steps in a fixed order: status published, broker stopped, its database
    // removed, loss noticed, broker started, publisher reconnected. Only then does a new
    // subscriber ask for the status.
    sim::SensorMemory& ram = sensor->Model().ram;
    ram.para[sim::PARA_EVALMODE] = 1;
    ram.teach[0] = 853;
    ram.teach[1] = 40;
    {
        // This subscriber lives only in this block and is gone before the broker stops; it just
        // shows that the first status was out.
        mqtttest::Subscriber subscriber(broker->Port(), statusTopic.constData());
        ASSERT_TRUE(subscriber.WaitSubscribed());
        Start();
        ASSERT_TRUE(WaitState(subscriber, "online"));
    }
    broker->Stop();
    // Done between stop and start because mosquitto writes its database when it ends and reads it
    // when it starts. The assertion also shows that there was a database to lose.
    ASSERT_TRUE(QFile::remove(dir.filePath("mosquitto.db")));
    // The publisher must have noticed the loss before the broker returns, since the message
    // awaited further down is the one for a renewed connection.
    ASSERT_TRUE(WaitErr("frames wait in the queue"));
    ASSERT_TRUE(broker->Start());
    ASSERT_TRUE(WaitErr("connected again"));
    // Subscribes only after the reconnection, so it depends on the status being retained by the
    // new broker and not on catching it as it is sent.
    mqtttest::Subscriber fresh(broker->Port(), statusTopic.constData());
    ASSERT_TRUE(fresh.WaitSubscribed());
    ASSERT_TRUE(WaitState(fresh, "online")) << "no retained status after the reconnection";
    const QJsonObject band = Json(fresh.On(statusTopic).last()).value("band").toObject();
    EXPECT_EQ(band.value("gf").toDouble(), 85.3);
    EXPECT_EQ(band.value("tol").toDouble(), 4.0);
    Signal(SIGTERM);
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(publisher.exitCode(), 0) << publisher.readAllStandardError().toStdString();
}

// Here the connection stays open and only the replies stop, so the loss shows as a request without
// an answer. The reason in the status names that request.
TEST_F(PublishTest, ASensorThatFallsSilentWhilePolledIsLineLostUntilItAnswersAgain) {
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());
    Start({"--interval", "0.05"});
    ASSERT_TRUE(WaitData(subscriber, 3));
    // 0 silences the sensor at once, and -1 further down lets it answer again.
    sensor->SetSilentAfterFrames(0);
    ASSERT_TRUE(WaitState(subscriber, "line-lost"));
    EXPECT_TRUE(Json(subscriber.On(statusTopic).last())
                    .value("reason")
                    .toString()
                    .contains("no reply to ORD_GETDATA"))
        << subscriber.On(statusTopic).last().toStdString();
    // Read while the sensor is still silent, so the three more frames waited for below are ones
    // polled after it answers again.
    const int before = static_cast<int>(subscriber.On(dataTopic).size());
    sensor->SetSilentAfterFrames(-1);
    ASSERT_TRUE(WaitState(subscriber, "online"));
    ASSERT_TRUE(WaitData(subscriber, before + 3)) << "no frames after the sensor answered again";
    Signal(SIGTERM);
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(publisher.exitCode(), 0) << publisher.readAllStandardError().toStdString();
    // A poll without a reply must not use up a number: the frames after the silence go on from the
    // last one before it.
    const QList<qint64> seqs = Seqs(subscriber.On(dataTopic));
    EXPECT_EQ(seqs, OneTo(seqs.size()));
}

// The subscriber asks for a session the broker keeps, so frames that arrive before it has
// reconnected are held for it and not lost on its side.
TEST_F(PublishTest, ARestartedBrokerLosesNothingAndKeepsTheOrder) {
    sensor->SetAutoSendRate(100);
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#", true);
    ASSERT_TRUE(subscriber.WaitSubscribed());
    // 400 frames at 100 a second last about 4 s, so stopping the broker after some 50 of them
    // falls into the middle of the run.
    Start({"--count", "400"});
    ASSERT_TRUE(WaitData(subscriber, 50));
    broker->Stop();
    // Starting the broker only after this message makes sure the publisher has lived through the
    // outage and not just missed it.
    ASSERT_TRUE(WaitErr("frames wait in the queue"));
    ASSERT_TRUE(broker->Start()) << "mosquitto did not start again";
    ASSERT_TRUE(WaitEnd());
    err += publisher.readAllStandardError();
    EXPECT_EQ(publisher.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("connected again")) << err.toStdString();
    // A frame whose acknowledgement was lost with the broker is sent again, so repeats are allowed
    // and only first arrivals count: 1 2 3 2 3 4 is taken as 1 2 3 4.
    ASSERT_TRUE(ui::WaitUntil(
        [&] { return FirstArrivals(Seqs(subscriber.On(dataTopic))).size() >= 400; }, 30.0))
        << "frames missing: " << FirstArrivals(Seqs(subscriber.On(dataTopic))).size();
    EXPECT_EQ(FirstArrivals(Seqs(subscriber.On(dataTopic))), OneTo(400));
}

// At 100 frames a second a queue of 20 is full about 0.2 s after the broker has gone, so the loss
// comes quickly and its size is read from the publisher's own messages.
TEST_F(PublishTest, AFullQueueDropsTheOldestAndSaysHowMany) {
    sensor->SetAutoSendRate(100);
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#", true);
    ASSERT_TRUE(subscriber.WaitSubscribed());
    Start({"--queue-frames", "20"});
    ASSERT_TRUE(WaitData(subscriber, 10));
    broker->Stop();
    ASSERT_TRUE(WaitErr("broker queue full (20 frames): dropping the oldest frames"));
    ASSERT_TRUE(broker->Start());
    // The publisher is stopped only after it has reported the loss on reconnecting, so that its
    // closing total can be checked as well.
    ASSERT_TRUE(WaitErr("frames dropped while the broker was away"));
    Signal(SIGTERM);
    ASSERT_TRUE(WaitEnd());
    err += publisher.readAllStandardError();
    EXPECT_EQ(publisher.exitCode(), 0) << err.toStdString();
    const QRegularExpressionMatch total =
        QRegularExpression("(\\d+) frames dropped in all").match(QString::fromUtf8(err));
    ASSERT_TRUE(total.hasMatch()) << err.toStdString();
    const qint64 dropped = total.captured(1).toLongLong();
    EXPECT_GT(dropped, 0);
    // Every frame not dropped arrives: the ones before the loss, the newest 20 kept in
    // the queue, and all after the broker came back (the last frame is never dropped). A
    // dropped frame may have reached the broker before it went away.
    const auto complete = [&] {
        // Since frames are numbered from 1, the last number is also how many were taken. With 500
        // as the last and 100 dropped, at least 400 different ones must have arrived; the
        // emptiness check protects last().
        const QList<qint64> first = FirstArrivals(Seqs(subscriber.On(dataTopic)));
        return !first.isEmpty() && first.size() + dropped >= first.last();
    };
    EXPECT_TRUE(ui::WaitUntil(complete, 20.0)) << err.toStdString();
    const QList<qint64> first = FirstArrivals(Seqs(subscriber.On(dataTopic)));
    // Dropping may leave gaps but must not change the order. This also bears out the sum above,
    // which takes the last arrival for the highest number.
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
}

// Three runs against a broker with a password file: the right password from a file, the right one
// from the environment, and a wrong one from a file. The subscriber's count grows over the runs,
// from 2 to 4.
TEST_F(PublishTest, ThePasswordComesFromAFileOrTheEnvironmentAndIsNeverShown) {
    const QString passwords = dir.filePath("passwords");
    // The return value is also nonzero when the tool cannot be started, so a machine without
    // mosquitto_passwd fails here and not later with a refused login.
    ASSERT_EQ(QProcess::execute("mosquitto_passwd", {"-c", "-b", passwords, "gloss", "Pa55-w0rd"}),
              0);
    // Anonymous clients stay welcome (the subscriber), a named one must give its password.
    broker->Stop();
    // Set while the broker is stopped, because the password file has to be in its configuration
    // when it starts.
    broker->extraConfig = QStringLiteral("password_file %1\n").arg(passwords);
    ASSERT_TRUE(broker->Start());
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());
    const QString right = dir.filePath("right");
    const QString wrong = dir.filePath("wrong");
    // Both files end with a newline, as an editor leaves it; the right one being accepted shows
    // that the newline is not taken as part of the password.
    for (const auto& [path, text] :
         {std::pair{right, "Pa55-w0rd\n"}, std::pair{wrong, "guess3d\n"}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // The publisher refuses a password file that others may read, so without this the runs
        // could end before they reach the broker.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The test's broker has no TLS: the password goes in the clear, as asked.
    const QStringList polled = {"--interval",         "0", "--count", "2", "--username", "gloss",
                                "--insecure-password"};

    CliResult r = Run(Publish(polled + QStringList{"--password-file", right}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(ui::WaitUntil([&] { return subscriber.On(dataTopic).size() >= 2; }, 20.0));

    // The variable is set in this process and inherited by the program. It is removed right after
    // the run, so that neither the wrong password below nor a later test meets it.
    qputenv("PELKO_MQTT_PASSWORD", "Pa55-w0rd");
    r = Run(Publish(polled));
    qunsetenv("PELKO_MQTT_PASSWORD");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(ui::WaitUntil([&] { return subscriber.On(dataTopic).size() >= 4; }, 20.0));

    // Refused: the frames taken wait in the queue for a run the broker lets in.
    r = Run(Publish(polled + QStringList{"--password-file", wrong}));
    // A refused login is no reason to throw frames away: the run ends with the code for frames
    // left in the queue, and its last line says how many and where.
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_TRUE(r.err.contains("refused the connection: Connection Refused: not authorised"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith("2 frames not taken by the broker yet: they wait in " +
                               dir.filePath("queue").toUtf8() + " for the next run\n"))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("guess3d"));
}

// A certificate authority and a broker certificate for 127.0.0.1 it signed, made with
// openssl in the test's directory; "other" is an authority that signed nothing here.
bool MakeCertificates(const QString& d) {
    // True only when openssl started, ended within a minute and reported success; any other
    // outcome stops the chain of commands below.
    const auto run = [&d](const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(d);
        p.setProcessChannelMode(QProcess::MergedChannels); // its progress dots are no use
        p.start(QStringLiteral("openssl"), args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    };
    QFile ext(QDir(d).filePath("ext"));
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=IP:127.0.0.1\n") < 0) {
        return false;
    }
    // QFile buffers its writes, so the file must be closed before openssl reads it in the third
    // command.
    ext.close();
    // The order matters: the authority's key and certificate and the broker's request must exist
    // before the signing. The keys are left without a passphrase (-nodes), so mosquitto can load
    // them unattended.
    return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out",
                "ca.pem", "-days", "2", "-subj", "/CN=test authority"}) &&
           run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "broker.key", "-out",
                "broker.csr", "-subj", "/CN=127.0.0.1"}) &&
           run({"x509", "-req", "-in", "broker.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-CAcreateserial", "-out", "broker.pem", "-days", "2", "-extfile", "ext"}) &&
           run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "other.key", "-out",
                "other.pem", "-days", "2", "-subj", "/CN=other authority"});
}

// Tries the authority that signed the broker's certificate, one that did not, and a file that does
// not exist. The first two runs differ only in the --cafile they are given.
TEST_F(PublishTest, WithCafileTheBrokerIsReachedOverTlsAndItsCertificateChecked) {
    const QString certs = dir.filePath("certs");
    ASSERT_TRUE(QDir().mkpath(certs));
    ASSERT_TRUE(MakeCertificates(certs));
    broker->Stop();
    // A single arg() fills in all three places, as it replaces every occurrence of the same
    // marker.
    broker->extraConfig = QStringLiteral("cafile %1/ca.pem\ncertfile %1/broker.pem\n"
                                         "keyfile %1/broker.key\n")
                              .arg(certs);
    ASSERT_TRUE(broker->Start());
    const QStringList polled = {"--interval", "0", "--count", "3"};

    // Exit status 0: the broker acknowledged every frame.
    CliResult r = Run(Publish(polled + QStringList{"--cafile", certs + "/ca.pem"}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

    // A certificate the authority did not sign: never connected, the frames wait.
    r = Run(Publish(polled + QStringList{"--cafile", certs + "/other.pem"}));
    // A broker that fails the certificate check is treated like one that is down: the frames are
    // still taken and queued, and the run ends with 7 instead of 0.
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_TRUE(r.err.contains("not reached")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("3 frames not taken by the broker yet")) << r.err.toStdString();

    r = Run(Publish(polled + QStringList{"--cafile", certs + "/missing.pem"}));
    // An unreadable authority file is an error of its own with another code, reported in a single
    // line, unlike the failed check above.
    EXPECT_EQ(r.exitCode, 6);
    ExpectOneErrorLine(r, "missing.pem cannot be read");
}

// Each row is a command line, the exit code it must end with and a part of its one error line. In
// these rows 2 stands for options that are wrong in themselves and 6 for a password file that
// cannot be used.
TEST_F(PublishTest, BadOptionsEndWithOneLineAndTheirCode) {
    const QString b = broker->Address();
    const QString missing = dir.filePath("no-such-password");
    const QString secret = dir.filePath("password");
    QFile password(secret);
    ASSERT_TRUE(password.open(QIODevice::WriteOnly));
    password.write("s3cret\n");
    password.close();
    // Readable by the owner alone, so the row that uses this file passes the file checks and is
    // refused for the missing TLS instead.
    password.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Password files that must not be taken: one others may read, a FIFO nobody writes
    // to, a device without end, one far longer than a password.
    const QString readable = dir.filePath("readable-password");
    const QString fifo = dir.filePath("fifo-password");
    const QString longer = dir.filePath("long-password");
    // The copy takes over mode 0600, and adding read permission for others makes it 0604, the mode
    // the expected message quotes.
    QFile::copy(secret, readable);
    QFile::setPermissions(readable, QFile::permissions(secret) | QFileDevice::ReadOther);
    // Opening a FIFO for reading normally blocks until a writer comes, so the command has to
    // recognise it without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    {
        QFile file(longer);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 5000 bytes, clearly above the limit of 4096 that the message names.
        file.write(QByteArray(5000, 'x'));
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const struct {
        QStringList args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"publish"}, 2, "publish needs --broker HOST:PORT"},
        {{"publish", "--broker", "mqtt.local"}, 2, "--broker needs HOST:PORT"},
        {{"publish", "--broker", b, "--password", "s3cret"},
         2,
         "use --password-file or PELKO_MQTT_PASSWORD"},
        {{"publish", "--broker", b, "--sensor-name", "line/3"}, 2, "--sensor-name may hold only"},
        {{"publish", "--broker", b, "--sensor-name", ".."}, 2, "--sensor-name cannot be \"..\""},
        {{"publish", "--broker", b, "--interval", "1", "--triggered"}, 2, "not both"},
        {{"publish", "--broker", b, "--queue-frames", "0"}, 2, "--queue-frames needs"},
        {{"publish", "--broker", b, "--username", "u", "--password-file", missing},
         6,
         "password file"},
        {{"publish", "--broker", b, "--username", "u", "--password-file", readable},
         6,
         "others may read it (mode 0604): make it the owner's alone with chmod 600"},
        {{"publish", "--broker", b, "--username", "u", "--password-file", fifo},
         6,
         "a FIFO, not a file"},
        {{"publish", "--broker", b, "--username", "u", "--password-file", "/dev/zero"},
         6,
         "a device, not a file"},
        {{"publish", "--broker", b, "--username", "u", "--password-file", longer},
         6,
         "longer than 4096 bytes"},
        {{"publish", "--broker", b, "--username", "u", "--password-file", secret},
         2,
         "a broker password is sent over TLS only: give --cafile FILE"},
        {{"publish", "--broker", b, "--quiet-after", "-1"}, 2, "--quiet-after needs seconds"},
        {{"publish", "--broker", b, "--drain-seconds", "601"}, 2, "--drain-seconds needs seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // The line options are valid in every row, so the refusal can only come from the publish
        // arguments.
        const CliResult r = Run(Line(SimLine::Tcp) + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        ExpectOneErrorLine(r, c.message);
        // The password stands on the command line in one row and in the file in others; no message
        // may repeat it, not even the one that refuses --password.
        EXPECT_FALSE(r.err.contains("s3cret"));
    }
}

} // namespace
