/*
 * Measures whether frames survive a publisher that is killed without warning. Every source of
 * evidence, the queue files on disk and the messages at the subscriber, is reduced to the same map
 * of runs to sequence numbers, so the two can be merged and compared. After each kill the merged
 * map fixes how far the new run had got; a last run then empties the queue, and the recorded
 * ranges are checked against what was delivered.
 */
#include "bench/cli/killrounds.h"

#include "bench/simprocess.h"
#include "tests/cli/brokerfixture.h"
#include "ui/eventwait.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <map>
#include <set>

namespace bench {

namespace {

using Frames = std::map<QString, std::set<qint64>>; // run -> seqs

// Anything that does not parse as a JSON object with a run, such as the empty piece after the last
// line break or a line cut short by a kill, is passed over. The set absorbs frames seen twice.
void Add(Frames* frames, const QByteArray& payload) {
    const QJsonObject o = QJsonDocument::fromJson(payload).object();
    if (o.contains(QLatin1String("run"))) {
        (*frames)[o.value(QLatin1String("run")).toString()].insert(
            o.value(QLatin1String("seq")).toInteger());
    }
}

Frames Delivered(mqtttest::Subscriber& subscriber) {
    Frames frames;
    for (const QByteArray& p : subscriber.On("pelko/bench/data")) {
        Add(&frames, p);
    }
    return frames;
}

// Each line of a queue file is taken as one JSON frame. A directory not yet created gives an empty
// map, as when a run dies very early.
Frames Queued(const QString& directory) {
    Frames frames;
    const QDir d(directory);
    for (const QString& name : d.entryList({QStringLiteral("*.q")}, QDir::Files)) {
        QFile f(d.filePath(name));
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : f.readAll().split('\n')) {
                Add(&frames, line);
            }
        }
    }
    return frames;
}

} // namespace

long long SimFramesSent(SimProcess& sim) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("frames sent (\\d+)"))
                                          .match(sim.Control(QStringLiteral("status")).join('\n'));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

bool RunKillRounds(int rounds, uint64_t seed, const QString& cli, const QString& dir) {
    mqtttest::MosquittoBroker broker(dir);
    SimProcess sim;
    sim.noise = true;
    if (!broker.Start() || !sim.Start({"--tcp", "0", "--control", "0", "--autosend-rate", "500"})) {
        std::fprintf(stderr, "mosquitto or pelko-sim did not start\n");
        return false;
    }
    // Subscribed before the first publisher starts, so that no early delivery is missed.
    mqtttest::Subscriber subscriber(broker.Port(), "pelko/bench/data", true);
    if (!subscriber.WaitSubscribed()) {
        std::fprintf(stderr, "the subscriber did not subscribe\n");
        return false;
    }
    const QString queue = dir + QStringLiteral("/queue");
    // All runs share these arguments, and so one queue directory: that is how a run finds what its
    // predecessor left. The broker and the simulator must be up by now, since their addresses are
    // read here.
    const QStringList arguments{"--settings",
                                dir,
                                "--tcp",
                                "127.0.0.1:" + sim.tcpPort,
                                "publish",
                                "--broker",
                                broker.Address(),
                                "--sensor-name",
                                "bench",
                                "--queue-dir",
                                queue};
    // The same seed repeats the waits before the kills, not the frames caught by them.
    QRandomGenerator random(static_cast<quint32>(seed));
    std::map<QString, qint64> taken; // killed run -> its last frame queued or delivered
    for (int round = 0; round < rounds; ++round) {
        QProcess publisher;
        publisher.setProcessChannelMode(QProcess::ForwardedChannels);
        publisher.start(cli, arguments);
        if (!publisher.waitForStarted(10000)) {
            std::fprintf(stderr, "pelko-cli did not start\n");
            return false;
        }
        // Any moment of a run: its start, the first connection, frames flowing.
        ui::WaitUntil([] { return false; }, 0.1 + random.bounded(2.0));
        publisher.kill();
        // The process must be gone before its queue is read, or the files could still change.
        publisher.waitForFinished(10000);
        // Neither source is enough alone: a frame may be delivered and no longer queued, or queued
        // and not yet delivered. With 1 to 45 delivered and 40 to 57 queued, the run's last frame
        // is 57.
        Frames seen = Queued(queue);
        for (const auto& [run, seqs] : Delivered(subscriber)) {
            seen[run].insert(seqs.begin(), seqs.end());
        }
        for (const auto& [run, seqs] : seen) {
            // A run is recorded once, in the first round that shows it; later rounds may meet its
            // frames again. A run killed before it took a frame leaves no entry.
            if (!seqs.empty() && !taken.count(run)) {
                taken[run] = *seqs.rbegin();
            }
        }
    }
    // A last run sends what the killed ones left, and ends cleanly.
    QProcess last;
    last.setProcessChannelMode(QProcess::ForwardedChannels);
    last.start(cli, arguments);
    const auto allThere = [&] {
        const Frames got = Delivered(subscriber);
        for (const auto& [run, lastSeq] : taken) {
            const auto it = got.find(run);
            // Sequence numbers start at 1, so a run whose last frame is 57 needs 57 different
            // ones. This is just the signal to stop waiting; the exact check follows below.
            if (it == got.end() || static_cast<qint64>(it->second.size()) < lastSeq) {
                return false;
            }
        }
        return true;
    };
    // A time-out here is not an error in itself: whatever is still absent shows up in the count of
    // lost frames.
    ui::WaitUntil(allThere, 60.0);
    ::kill(static_cast<pid_t>(last.processId()), SIGTERM);
    ui::WaitUntil([&] { return last.state() == QProcess::NotRunning; }, 30.0);
    ui::WaitUntil([] { return false; }, 0.5); // the last deliveries

    const Frames got = Delivered(subscriber);
    qint64 takenInAll = 0;
    qint64 lost = 0;
    for (const auto& [run, lastSeq] : taken) {
        takenInAll += lastSeq;
        const auto it = got.find(run);
        for (qint64 seq = 1; seq <= lastSeq; ++seq) {
            // A run that never reached the subscriber loses its whole range; one with last frame
            // 57 that lacks 12 and 13 adds 2.
            lost += (it == got.end() || !it->second.count(seq)) ? 1 : 0;
        }
    }
    qint64 delivered = 0;
    for (const auto& [run, seqs] : got) {
        delivered += static_cast<qint64>(seqs.size());
    }
    const long long sent = SimFramesSent(sim);
    std::printf("SIGKILL at a random moment, %d runs (seed %llu): %zu runs had taken frames, "
                "%lld frames in all\n",
                rounds, static_cast<unsigned long long>(seed), taken.size(),
                static_cast<long long>(takenInAll));
    std::printf("  frames taken before a kill and never delivered: %lld (goal 0)\n",
                static_cast<long long>(lost));
    std::printf("  the sensor sent %lld frames, %lld delivered once at least; the rest were on "
                "the line when a run was killed, or sent between two runs\n",
                sent, static_cast<long long>(delivered));
    // Lost frames do not make the result false; they appear only in the printed figures.
    return true;
}

} // namespace bench
