// pelko-cli publish at the line's limit. The simulator sends by itself as fast as the
// line lets it (TCP: its own rate; a pseudo-terminal paced at 115200 baud: 36-byte frames
// of 10 bits a byte, 320 a second); pelko-cli publishes every frame through a real
// mosquitto to a subscriber in this process. Prints frames per second against the limit,
// latency p50/p99 from the frame's arrival at pelko-cli (its "time") to delivery, and
// pelko-cli's CPU (every queued frame reaches the disk within a second). With
// PUBLISH_BENCH_BASELINE_CLI naming another pelko-cli (an older build), each case runs
// with that one too, right after, and the CPU is given as a ratio to it. Then the rounds
// of SIGKILL at a random moment (killrounds.h).
//
//   publish_bench [SECONDS [ROUNDS [SEED]]]     (default 20 s, 20 rounds)

#include "bench/cli/killrounds.h"
#include "bench/simprocess.h"
#include "tests/cli/brokerfixture.h"
#include "ui/eventwait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double ChildCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Case {
    const char* name;
    QStringList simArgs;
    double limit; // frames per second the line can carry
};

// Runs one case with the pelko-cli at program; its CPU seconds in *cpuSeconds.
bool RunCase(const Case& c, double seconds, const QString& dir, const QString& program,
             double* cpuSeconds) {
    mqtttest::MosquittoBroker broker(dir);
    if (!broker.Start()) {
        std::fprintf(stderr, "mosquitto did not start\n");
        return false;
    }
    bench::SimProcess sim;
    if (!sim.Start(c.simArgs)) {
        std::fprintf(stderr, "pelko-sim did not start\n");
        return false;
    }
    mqtttest::Subscriber subscriber(broker.Port(), "pelko/bench/data");
    if (!subscriber.WaitSubscribed()) {
        std::fprintf(stderr, "the subscriber did not subscribe\n");
        return false;
    }
    QStringList line = sim.tcpPort.isEmpty()
                           ? QStringList{"--serial", sim.linkPath, "--baud", "115200"}
                           : QStringList{"--tcp", "127.0.0.1:" + sim.tcpPort};
    QProcess cli;
    cli.setProcessChannelMode(QProcess::ForwardedChannels);
    const double cpuBefore = ChildCpuSeconds();
    cli.start(program, QStringList{"--settings", dir} + line +
                           QStringList{"publish", "--broker", broker.Address(), "--sensor-name",
                                       "bench", "--queue-dir", dir + "/queue", "--seconds",
                                       QString::number(seconds)});
    if (!cli.waitForStarted(10000) ||
        !ui::WaitUntil([&] { return cli.state() == QProcess::NotRunning; }, seconds + 60.0)) {
        std::fprintf(stderr, "pelko-cli did not end\n");
        return false;
    }
    const double cpu = ChildCpuSeconds() - cpuBefore;
    const long long simSent = bench::SimFramesSent(sim);
    ui::WaitUntil([] { return false; }, 0.5); // the last deliveries
    const std::vector<mqtttest::Subscriber::Message> all = subscriber.All();
    std::vector<double> latencyMs;
    qint64 expected = 1;
    qint64 outOfOrder = 0;
    qint64 firstMs = 0;
    qint64 lastMs = 0;
    for (const auto& m : all) {
        const QJsonObject o = QJsonDocument::fromJson(m.payload).object();
        const qint64 seq = o.value("seq").toInteger();
        outOfOrder += seq != expected ? 1 : 0;
        expected = seq + 1;
        const qint64 arrived = QDateTime::fromString(o.value("time").toString(), Qt::ISODateWithMs)
                                   .toMSecsSinceEpoch();
        firstMs = firstMs == 0 ? arrived : firstMs;
        lastMs = arrived;
        latencyMs.push_back(static_cast<double>(m.arrivedUs) / 1000.0 -
                            static_cast<double>(arrived));
    }
    const size_t n = all.size();
    if (n < 2) {
        std::fprintf(stderr, "%s: %zu frames delivered\n", c.name, n);
        return false;
    }
    std::sort(latencyMs.begin(), latencyMs.end());
    const double rate =
        static_cast<double>(n - 1) / (static_cast<double>(lastMs - firstMs) / 1000.0);
    std::printf("%s: %zu frames in %.1f s, %lld out of sequence\n", c.name, n,
                static_cast<double>(lastMs - firstMs) / 1000.0, static_cast<long long>(outOfOrder));
    std::printf("  throughput %.1f frames/s, limit %.0f: ratio %.3f (goal >= 0.99)\n", rate,
                c.limit, rate / c.limit);
    std::printf("  the sensor sent %lld frames (the last ones before the stop): %zu delivered, "
                "ratio %.4f\n",
                simSent, n,
                simSent > 0 ? static_cast<double>(n) / static_cast<double>(simSent) : 0.0);
    std::printf("  latency arrival->delivery p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                latencyMs[n / 2], latencyMs[std::min(n - 1, n * 99 / 100)], latencyMs.back());
    std::printf("  pelko-cli CPU %.2f s for %.1f s: %.1f %% of one core\n", cpu, seconds,
                100.0 * cpu / seconds);
    *cpuSeconds = cpu;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const double seconds = args.size() > 1 ? args[1].toDouble() : 20.0;
    const int rounds = args.size() > 2 ? args[2].toInt() : 20;
    const uint64_t seed = args.size() > 3 ? args[3].toULongLong() : 1;
    const QString cli = QStringLiteral(PELKO_CLI);
    const QString baseline = qEnvironmentVariable("PUBLISH_BENCH_BASELINE_CLI");
    QTemporaryDir dir;
    const Case cases[] = {
        {"tcp, sensor sending 500 frames/s",
         {"--tcp", "0", "--control", "0", "--autosend-rate", "500"},
         500.0},
        // 115200 baud, 10 bits a byte, 36 bytes a frame: 320 frames/s; the sensor would
        // send more, so the line is the limit.
        {"pseudo-terminal at 115200 baud",
         {"--link", dir.filePath("sensor"), "--baud", "115200", "--control", "0", "--autosend-rate",
          "1000"},
         115200.0 / 10.0 / 36.0},
    };
    bool ok = true;
    for (const Case& c : cases) {
        double cpu = 0.0;
        QTemporaryDir caseDir;
        ok = RunCase(c, seconds, caseDir.path(), cli, &cpu) && ok;
        if (!baseline.isEmpty()) {
            double before = 0.0;
            QTemporaryDir baselineDir;
            std::printf("  the same with %s:\n", qPrintable(baseline));
            ok = RunCase(c, seconds, baselineDir.path(), baseline, &before) && ok;
            if (before > 0.0) {
                std::printf("  CPU %.2f s against %.2f s before: ratio %.2f (goal <= 1.1)\n", cpu,
                            before, cpu / before);
            }
        }
    }
    if (rounds > 0) {
        QTemporaryDir killDir;
        ok = bench::RunKillRounds(rounds, seed, cli, killDir.path()) && ok;
    }
    return ok ? 0 : 1;
}
