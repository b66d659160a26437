#pragma once

// pelko-cli publish in its own process against the simulated sensor of the test and a
// real mosquitto broker on loopback, watched by a subscriber: the fixture and the
// readings of what the subscriber got.

#include "link/frame.h"
#include "sim/memory.h"
#include "tests/cli/brokerfixture.h"
#include "tests/cli/clifixture.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <set>
#include <utility>

namespace publishtest {

inline const QByteArray dataTopic = "pelko/line3/data";
inline const QByteArray statusTopic = "pelko/line3/status";

inline QJsonObject Json(const QByteArray& payload) {
    return QJsonDocument::fromJson(payload).object();
}

inline QList<qint64> Seqs(const QList<QByteArray>& payloads) {
    QList<qint64> seqs;
    for (const QByteArray& p : payloads) {
        seqs << Json(p).value("seq").toInteger(-1);
    }
    return seqs;
}

inline QList<qint64> OneTo(qint64 n) {
    QList<qint64> list;
    for (qint64 i = 1; i <= n; ++i) {
        list << i;
    }
    return list;
}

inline QList<QByteArray> States(const QList<QByteArray>& payloads) {
    QList<QByteArray> states;
    for (const QByteArray& p : payloads) {
        states << Json(p).value("state").toString().toUtf8();
    }
    return states;
}

// A frame's values as SentFrames gives them.
inline QByteArray PayloadValues(const QByteArray& payload) {
    const QJsonObject o = Json(payload);
    QByteArray v;
    for (const char* name : {"ch_ref", "ch_dir", "ch_dif", "norm", "int"}) {
        v += QByteArray::number(o.value(name).toInt()) + '\t';
    }
    v += QByteArray::number(o.value("gf").toDouble(), 'f', 1) + '\t';
    v += QByteArray::number(o.value("pp").toDouble(), 'f', 1) + '\t';
    v += QByteArray::number(o.value("vector").toInt()) + '\t';
    v += QByteArray::number(o.value("temp").toInt());
    return v;
}

// The seqs with repeats taken out, each where it first came. QoS 1 may deliver a frame
// twice when a broker goes away between delivering it and acknowledging it.
inline QList<qint64> FirstArrivals(const QList<qint64>& seqs) {
    std::set<qint64> seen;
    QList<qint64> first;
    for (const qint64 s : seqs) {
        if (seen.insert(s).second) {
            first << s;
        }
    }
    return first;
}

class PublishTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        broker = std::make_unique<mqtttest::MosquittoBroker>(dir.path());
        ASSERT_TRUE(broker->Start()) << "mosquitto did not start";
    }
    void TearDown() override {
        if (publisher.state() != QProcess::NotRunning) {
            publisher.kill();
            publisher.waitForFinished(5000);
        }
        broker->Signal(SIGCONT); // one a failed test left stopped ends at once
        broker.reset();
        CliTest::TearDown();
    }

    QStringList Publish(const QStringList& more = {}) {
        const QString address = brokerAddress.isEmpty() ? broker->Address() : brokerAddress;
        return Line(SimLine::Tcp) +
               QStringList{"publish",     "--broker",           address, "--sensor-name", "line3",
                           "--queue-dir", dir.filePath("queue")} +
               more;
    }
    void Signal(int signal) {
        if (publisher.processId() > 0) { // never the whole process group
            ::kill(static_cast<pid_t>(publisher.processId()), signal);
        }
    }

    // Starts publish in the background, its standard error kept in err.
    void Start(const QStringList& more = {}) {
        publisher.start(QStringLiteral(PELKO_CLI),
                        QStringList{"--settings", SettingsDir()} + Publish(more));
        ASSERT_TRUE(publisher.waitForStarted(10000));
    }
    bool WaitErr(const char* text, double limit = 30.0) {
        return ui::WaitUntil(
            [&] {
                err += publisher.readAllStandardError();
                return err.contains(text);
            },
            limit);
    }
    bool WaitEnd(double limit = 60.0) {
        return ui::WaitUntil([&] { return publisher.state() == QProcess::NotRunning; }, limit);
    }
    bool WaitData(mqtttest::Subscriber& s, int n, double limit = 30.0) {
        return ui::WaitUntil([&] { return s.On(dataTopic).size() >= n; }, limit);
    }
    bool WaitState(mqtttest::Subscriber& s, const QByteArray& state, double limit = 30.0) {
        return ui::WaitUntil(
            [&] {
                const QList<QByteArray> states = States(s.On(statusTopic));
                return !states.isEmpty() && states.last() == state;
            },
            limit);
    }

    // The sensor sends by itself at framesPerSecond, numbering its frames in words 13/14,
    // with channel noise wide enough that no two frames carry the same values: a frame the
    // subscriber got is found among those the sensor sent by its values.
    void NumberedSensor(double framesPerSecond) {
        sensor->SetNoise(true);
        sensor->Model().noiseCounts = 400.0;
        sensor->SetSequenceWords(true);
        sensor->SetAutoSendRate(framesPerSecond);
    }
    // Frames the sensor has sent by itself so far.
    qint64 SensorSent() const { return sensor->Counters().sent; }
    // The sensor's number (words 13/14) of each payload, by its values; -1 for values the
    // sensor never sent, -2 for values it sent twice (the test cannot tell which).
    QList<qint64> SensorNumbers(const QList<QByteArray>& payloads) const {
        QHash<QByteArray, qint64> numbers;
        const QList<QByteArray> values = SentFrames(*sensor);
        const QList<sim::LogEntry> frames = sensor->Log().EntriesOf(sim::LogDirection::Unsolicited);
        for (qsizetype i = 0; i < frames.size() && i < values.size(); ++i) {
            const QByteArray& f = frames[i].bytes;
            const auto byte = [&f](int at) {
                return static_cast<qint64>(static_cast<uint8_t>(f[at]));
            };
            const qint64 number =
                f.size() < 30 ? -1 : (byte(26) << 8 | byte(27)) | (byte(28) << 8 | byte(29)) << 16;
            numbers[values[i]] = numbers.contains(values[i]) ? -2 : number;
        }
        QList<qint64> found;
        for (const QByteArray& p : payloads) {
            found << numbers.value(PayloadValues(p), -1);
        }
        return found;
    }

    std::unique_ptr<mqtttest::MosquittoBroker> broker;
    QString brokerAddress; // instead of the broker's: a stand-in
    QProcess publisher;
    QByteArray err;
};

// Each frame once, where it first came: repeats (the same run and seq) left out.
inline QList<QByteArray> Distinct(const QList<QByteArray>& payloads) {
    std::set<std::pair<QString, qint64>> seen;
    QList<QByteArray> first;
    for (const QByteArray& p : payloads) {
        const QJsonObject o = Json(p);
        if (seen.insert({o.value("run").toString(), o.value("seq").toInteger(-1)}).second) {
            first << p;
        }
    }
    return first;
}

// The frames of one run, in the order given.
inline QList<QByteArray> OfRun(const QList<QByteArray>& payloads, const QString& run) {
    QList<QByteArray> mine;
    for (const QByteArray& p : payloads) {
        if (Json(p).value("run").toString() == run) {
            mine << p;
        }
    }
    return mine;
}

// What the queue directory holds: every record of its segments, oldest first.
inline QList<QByteArray> QueueRecords(const QString& directory) {
    QList<QByteArray> records;
    const QDir d(directory);
    for (const QString& name : d.entryList({"*.q"}, QDir::Files, QDir::Name)) {
        QFile f(d.filePath(name));
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : f.readAll().split('\n')) {
                if (!line.isEmpty()) {
                    records << line;
                }
            }
        }
    }
    return records;
}

} // namespace publishtest
