// pelko-cli publish at the line's limit. The simulator sends by itself as fast as the
// line lets it (TCP: its own rate; a pseudo-terminal paced at 115200 baud: 36-byte frames
// of 10 bits a byte, 320 a second); pelko-cli publishes every frame through a real
// mosquitto to a subscriber in this process. Prints frames per second against the limit,
// latency p50/p99 from the frame's arrival at pelko-cli (its "time") to delivery, and
// pelko-cli's CPU.

#include "ui/eventwait.h"
#include "bench/simprocess.h"
#include "tests/cli/brokerfixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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

// The frames the simulator has handed to the line, from its control port's status.
long long SimFramesSent(bench::SimProcess& sim) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("frames sent (\\d+)"))
                                          .match(sim.Control(QStringLiteral("status")).join('\n'));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

struct Case {
    const char* name;
    QStringList simArgs;
    double limit; // frames per second the line can carry
};

bool RunCase(const Case& c, double seconds, const QString& dir) {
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
    cli.start(QStringLiteral(PELKO_CLI),
              QStringList{"--settings", dir} + line +
                  QStringList{"publish", "--broker", broker.Address(), "--sensor-name", "bench",
                              "--queue-dir", dir + "/queue", "--seconds",
                              QString::number(seconds)});
    if (!cli.waitForStarted(10000) ||
        !ui::WaitUntil([&] { return cli.state() == QProcess::NotRunning; }, seconds + 60.0)) {
        std::fprintf(stderr, "pelko-cli did not end\n");
        return false;
    }
    const double cpu = ChildCpuSeconds() - cpuBefore;
    const long long simSent = SimFramesSent(sim);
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
        const qint64 arrived =
            QDateTime::fromString(o.value("time").toString(), Qt::ISODateWithMs).toMSecsSinceEpoch();
        firstMs = firstMs == 0 ? arrived : firstMs;
        lastMs = arrived;
        latencyMs.push_back(static_cast<double>(m.arrivedUs) / 1000.0 - static_cast<double>(arrived));
    }
    const size_t n = all.size();
    if (n < 2) {
        std::fprintf(stderr, "%s: %zu frames delivered\n", c.name, n);
        return false;
    }
    std::sort(latencyMs.begin(), latencyMs.end());
    const double rate = static_cast<double>(n - 1) / (static_cast<double>(lastMs - firstMs) / 1000.0);
    std::printf("%s: %zu frames in %.1f s, %lld out of sequence\n", c.name, n,
                static_cast<double>(lastMs - firstMs) / 1000.0, static_cast<long long>(outOfOrder));
    std::printf("  throughput %.1f frames/s, limit %.0f: ratio %.3f (goal >= 0.99)\n", rate,
                c.limit, rate / c.limit);
    std::printf("  the sensor sent %lld frames (the last ones before the stop): %zu delivered, "
                "ratio %.4f\n",
                simSent, n, simSent > 0 ? static_cast<double>(n) / static_cast<double>(simSent) : 0.0);
    std::printf("  latency arrival->delivery p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                latencyMs[n / 2], latencyMs[std::min(n - 1, n * 99 / 100)], latencyMs.back());
    std::printf("  pelko-cli CPU %.2f s for %.1f s: %.1f %% of one core\n", cpu, seconds,
                100.0 * cpu / seconds);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 20.0;
    QTemporaryDir dir;
    const Case cases[] = {
        {"tcp, sensor sending 500 frames/s", {"--tcp", "0", "--control", "0", "--autosend-rate", "500"}, 500.0},
        // 115200 baud, 10 bits a byte, 36 bytes a frame: 320 frames/s; the sensor would
        // send more, so the line is the limit.
        {"pseudo-terminal at 115200 baud",
         {"--link", dir.filePath("sensor"), "--baud", "115200", "--control", "0",
          "--autosend-rate", "1000"},
         115200.0 / 10.0 / 36.0},
    };
    bool ok = true;
    for (const Case& c : cases) {
        QTemporaryDir caseDir;
        ok = RunCase(c, seconds, caseDir.path()) && ok;
    }
    return ok ? 0 : 1;
}
