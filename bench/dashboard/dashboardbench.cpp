// pelko-dashboard under a plant's load: 100 sensors at 100 frames a second each (a
// synthetic publisher) through a real mosquitto into the dashboard, whose page updates
// are taken by a WebSocket client as the browser takes them. Measured in one run: the
// dashboard's CPU as a share of one core (goal <= 30 %), and the time from a frame's
// publication to the page update that carries it (p99 goal <= 0.5 s).
// With its history (a SQLite file, as by default) unless --no-history; the history's
// growth per sensor and day is measured from the file the run leaves. The run rules judge
// every frame as a part, as always: each sensor's first 100 frames give its limits, and
// the synthetic gloss is a steady process, whose false alarms the dashboard publishes on
// the broker (counted here) and keeps in the history.
// --dashboard PROGRAM runs another build of pelko-dashboard (an earlier version, to give
// the ratio of the two CPU shares: run both on the same machine at the same time of day).
// Run by hand: build/bin/dashboard_bench [SECONDS] [--no-history] [--dashboard PROGRAM].

#include "bench/dashboard/syntheticplant.h"
#include "tests/cli/brokerfixture.h"
#include "tests/dashboard/dashboardprocess.h"
#include "ui/eventwait.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebSocket>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int sensors = 100;
constexpr int rate = 100;
constexpr double cpuGoal = 0.30;    // of one core
constexpr double latencyGoal = 0.5; // seconds, p99

// User and system CPU seconds of a process, from /proc.
double ProcessCpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1.0;
    }
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis: utime and stime are 12 and 13.
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (f.value(11).toDouble() + f.value(12).toDouble()) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One page update as the client took it: each sensor's frame count and the moment.
struct Heard {
    bench::SyntheticPlant::Clock::time_point at;
    std::vector<std::pair<int, long long>> frames; // (sensor, frames taken)
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool history = !args.contains(QStringLiteral("--no-history"));
    double seconds = 20.0;
    QString program = QStringLiteral(PELKO_DASHBOARD);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dashboard") && i + 1 < args.size()) {
            program = args[++i];
        } else if (!args[i].startsWith(QLatin1String("--"))) {
            seconds = args[i].toDouble();
        }
    }
    const double warmUp = 3.0;
    QTemporaryDir dir;
    mqtttest::MosquittoBroker broker(dir.path());
    if (!broker.Start()) {
        std::fprintf(stderr, "mosquitto did not start\n");
        return 1;
    }
    QProcess dashboard;
    const QString historyFile = dir.filePath(QStringLiteral("history.sqlite"));
    const QString page = planttest::StartDashboardProcess(
        dashboard, broker.Address(), dir.filePath("dashboard.log"),
        history ? QStringList{"--history", historyFile} : QStringList{"--no-history"}, program);
    if (page.isEmpty()) {
        std::fprintf(stderr, "pelko-dashboard did not start\n");
        return 1;
    }

    const auto room = static_cast<int>((seconds + warmUp + 5.0) * rate);
    mqtttest::Subscriber alarmWatch(broker.Port(), "pelko/+/alarm/#");
    if (!alarmWatch.WaitSubscribed()) {
        std::fprintf(stderr, "the alarms' subscriber did not reach the broker\n");
        return 1;
    }
    bench::SyntheticPlant plant(broker.Port(), sensors, rate, room);
    if (!plant.Connect()) {
        std::fprintf(stderr, "the synthetic plant did not reach the broker\n");
        return 1;
    }
    std::vector<Heard> heard;
    QWebSocket pageSocket;
    QObject::connect(&pageSocket, &QWebSocket::textMessageReceived, &pageSocket,
                     [&](const QString& text) {
                         Heard h{bench::SyntheticPlant::Clock::now(), {}};
                         const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
                         for (const QJsonValue v : m.value("sensors").toArray()) {
                             const QJsonObject s = v.toObject();
                             h.frames.emplace_back(s.value("name").toString().mid(1).toInt(),
                                                   s.value("frames").toInteger());
                         }
                         heard.push_back(std::move(h));
                     });
    pageSocket.open(QUrl(QString(page).replace(QStringLiteral("http:"), QStringLiteral("ws:")) +
                         QStringLiteral("live")));
    if (!ui::WaitUntil([&] { return pageSocket.state() == QAbstractSocket::ConnectedState; },
                       10.0)) {
        std::fprintf(stderr, "the page's connection did not open\n");
        return 1;
    }
    ui::WaitUntil([&] { return !heard.empty(); }, 10.0); // the whole state comes first

    const auto runStart = bench::SyntheticPlant::Clock::now();
    plant.Start();
    ui::WaitUntil([] { return false; }, warmUp);
    const long long firstFrame = plant.Frames() + 1;
    const size_t firstHeard = heard.size();
    const double cpuBefore = ProcessCpuSeconds(dashboard.processId());
    const auto measureStart = bench::SyntheticPlant::Clock::now();
    ui::WaitUntil([] { return false; }, seconds);
    const double cpu = ProcessCpuSeconds(dashboard.processId()) - cpuBefore;
    const double elapsed =
        std::chrono::duration<double>(bench::SyntheticPlant::Clock::now() - measureStart).count();
    const long long lastFrame = plant.Frames();
    ui::WaitUntil([] { return false; }, 1.5); // the updates of the last frames
    plant.Stop();

    // Each frame of the window is heard with the first update whose count reaches it.
    std::vector<double> latency;
    std::vector<long long> counted(sensors, 0);
    long long missing = 0;
    for (size_t i = 0; i < heard.size(); ++i) {
        for (const auto& [s, frames] : heard[i].frames) {
            if (s < 0 || s >= sensors) {
                continue;
            }
            for (long long seq = std::max(counted[s] + 1, firstFrame);
                 i >= firstHeard && seq <= std::min(frames, lastFrame); ++seq) {
                latency.push_back(
                    std::chrono::duration<double>(heard[i].at - plant.SentAt(s, seq)).count());
            }
            counted[s] = std::max(counted[s], frames);
        }
    }
    for (int s = 0; s < sensors; ++s) {
        missing += std::max(0LL, lastFrame - std::max(counted[s], firstFrame - 1));
    }
    dashboard.terminate();
    dashboard.waitForFinished(20000);
    // The history's size once the dashboard has closed it (its log folded in), per
    // sensor-second of the whole run.
    const double runSeconds =
        std::chrono::duration<double>(bench::SyntheticPlant::Clock::now() - runStart).count();
    const double historyBytes = history ? static_cast<double>(QFileInfo(historyFile).size()) : 0.0;
    if (latency.empty()) {
        std::fprintf(stderr, "no update reached the page\n");
        return 1;
    }
    std::sort(latency.begin(), latency.end());
    const size_t n = latency.size();
    const double p99 = latency[std::min(n - 1, n * 99 / 100)];
    const double share = cpu / elapsed;
    std::printf("%d sensors at %d frames/s for %.1f s: %zu frames heard by the page, %lld not, "
                "%zu updates (%.1f a second)\n",
                sensors, rate, elapsed, n, missing, heard.size() - firstHeard,
                static_cast<double>(heard.size() - firstHeard) / elapsed);
    std::printf("  dashboard CPU %.1f %% of one core: ratio %.2f to the goal of 30 %% (<= 1 met)\n",
                100.0 * share, share / cpuGoal);
    long long alarmsHeard = 0;
    long long statesHeard = 0;
    for (const mqtttest::Subscriber::Message& m : alarmWatch.All()) {
        ++(m.topic.endsWith("/alarm") ? alarmsHeard : statesHeard);
    }
    std::printf("  alarms published: %lld on the alarm topics, %lld alarm states, over the "
                "whole run of %.0f s\n",
                alarmsHeard, statesHeard, runSeconds);
    if (history) {
        // Each sensor's first alarms come in the run's first minute and stay going (the
        // synthetic process sets them off again every few seconds): a short run counts
        // them as if they came all day.
        std::printf("  history (SQLite): %.0f bytes after %.0f s of %d sensors: %.2f MB per "
                    "sensor-day%s\n",
                    historyBytes, runSeconds, sensors,
                    historyBytes / (runSeconds * sensors) * 86400.0 / 1e6,
                    alarmsHeard > 0 && runSeconds < 150.0
                        ? " (the first minute's alarms taken as a day's: 150 s or more for "
                          "a day's growth)"
                        : "");
    }
    std::printf("  publication -> page p50 %.3f s, p99 %.3f s, max %.3f s: p99 ratio %.2f to the "
                "goal of 0.5 s (<= 1 met)\n",
                latency[n / 2], p99, latency.back(), p99 / latencyGoal);
    return 0;
}
