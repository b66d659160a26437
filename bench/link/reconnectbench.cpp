// Prints what the link's own bookkeeping costs, each figure as a ratio to its limit:
//   - the round-trip time of polled data frames over TCP loopback and the paced
//     pseudo-terminal, mean and longest, against the reply limit of an exchange;
//   - the retrying of a lost line: the CPU the program takes between attempts (limit 5 %
//     of a core) and the time between attempts against the 2 s interval (goal >= 1).
// The simulator runs as a separate process, so the CPU time measured is the program's.
//
// Usage: reconnect_bench [attempts to wait for, default 3]

#include "program/programpaths.h"
#include "link/com232.h"
#include "link/connection.h"
#include "link/diagnostics.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/reconnect.h"
#include "link/transactions.h"
#include "ui/eventwait.h"
#include "ui/timer.h"

#include "bench/countingpanels.h"
#include "bench/cpuclock.h"
#include "bench/linelink.h"
#include "bench/simprocess.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr double retryCpuShareLimit = 0.05;
constexpr int polledFrames = 300;

void RoundTrips(const char* name) {
    link::ConnectWithCurrentSettings();
    if (link::transfer.comecho != 1) {
        std::printf("%-22s no line check\n", name);
        return;
    }
    for (int i = 0; i < polledFrames; ++i) {
        link::frameBuffers.order = link::ORD_GETDATA;
        link::FillTxBuf(link::ORD_GETDATA, 0, 0, 0);
        link::GetDataFrame();
    }
    const double limit = link::linkState.times.replyLimit;
    std::printf("%-22s round trip mean %.2f ms, longest %.2f ms; limit %.0f ms, ratios %.4f / "
                "%.4f  (time-outs %llu)\n",
                name, link::diagnostics.RttMean() * 1000.0, link::diagnostics.rttMax * 1000.0,
                limit * 1000.0, link::diagnostics.RttMean() / limit,
                link::diagnostics.rttMax / limit,
                static_cast<unsigned long long>(link::diagnostics.timeouts));
}

// The sensor's server goes away under a proven connection; the program retries every
// interval until `attempts` more attempts were made.
void Retrying(bench::SimProcess& sim, int attempts) {
    link::SetReconnectEnabled(true);
    link::ConnectWithCurrentSettings();
    if (link::transfer.comecho != 1) {
        std::printf("retrying: no line check\n");
        return;
    }
    sim.Stop();
    if (!ui::WaitUntil([] { return link::Reconnecting() && link::ReconnectAttempts() >= 1; },
                       4.0 * link::reconnectIntervalMs / 1000.0)) {
        std::printf("retrying: the lost line was not retried\n");
        return;
    }
    const int first = link::ReconnectAttempts();
    const double cpu0 = bench::CpuSeconds();
    const double t0 = ui::Timer();
    const bool came = ui::WaitUntil([&] { return link::ReconnectAttempts() >= first + attempts; },
                                    (attempts + 2) * link::reconnectIntervalMs / 1000.0);
    const double wall = ui::Timer() - t0;
    const double cpuShare = (bench::CpuSeconds() - cpu0) / wall;
    const double interval = wall / attempts;
    std::printf("retrying a lost line:  CPU %.3f %% of a core, limit %.0f %%, ratio %.3f\n",
                cpuShare * 100.0, retryCpuShareLimit * 100.0, cpuShare / retryCpuShareLimit);
    std::printf("                       %.3f s between attempts, interval %.1f s, ratio %.3f "
                "(goal >= 1)%s\n",
                interval, link::reconnectIntervalMs / 1000.0,
                interval / (link::reconnectIntervalMs / 1000.0),
                came ? "" : "  (fewer attempts than asked came)");
    link::StopReconnecting();
    link::SetReconnectEnabled(false);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int attempts = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3;
    QTemporaryDir dir;
    program::SetProgramPaths(dir.path());
    bench::CountingPanels panels;
    link::SetLinkPanels(&panels);
    const QString ptyLink = dir.filePath(QStringLiteral("pelko-bench-sensor"));

    std::printf("Round trips of %d polled data frames\n", polledFrames);
    {
        bench::SimProcess sim;
        if (!sim.Start({QStringLiteral("--tcp"), QStringLiteral("0")})) {
            std::printf("pelko-sim did not start\n");
            return 1;
        }
        bench::UseTcp(sim);
        RoundTrips("TCP loopback");
        link::CloseLink();
    }
    for (const auto& [index, baud] : {std::pair<uint16_t, int>{4, 115200}, {1, 19200}}) {
        bench::SimProcess sim;
        if (!sim.Start({QStringLiteral("--link"), ptyLink, QStringLiteral("--baud"),
                        QString::number(baud)})) {
            std::printf("pelko-sim did not start\n");
            return 1;
        }
        bench::UsePty(sim, index);
        const QByteArray name = QStringLiteral("pty paced at %1").arg(baud).toLatin1();
        RoundTrips(name.constData());
        link::CloseLink();
    }

    std::printf("\nRetrying a lost TCP line, %d attempts\n", attempts);
    {
        bench::SimProcess sim;
        if (!sim.Start({QStringLiteral("--tcp"), QStringLiteral("0")})) {
            std::printf("pelko-sim did not start\n");
            return 1;
        }
        bench::UseTcp(sim);
        Retrying(sim, attempts);
        link::CloseLink();
    }
    link::SetLinkPanels(nullptr);
    link::ResetLinkState();
    return 0;
}
