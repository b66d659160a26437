// Prints the link's figures against the simulated sensor in a process of its own (so the
// program's CPU time is its own): the live loop's frames per second next to the limit the
// 10 ms pause and the line set, the CPU the program takes while it waits 2 s for a reply
// that does not come, and how long a parameter download and upload take.
//
// Usage: link_bench [seconds of live loop per line, default 3]

#include "program/programpaths.h"
#include "link/com232.h"
#include "link/comsettings.h"
#include "link/connection.h"
#include "link/frame.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/serialports.h"
#include "link/transactions.h"
#include "ui/eventwait.h"
#include "ui/timer.h"

#include "bench/countingpanels.h"
#include "bench/cpuclock.h"
#include "bench/linelink.h"
#include "bench/liveloop.h"
#include "bench/simprocess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using bench::CpuSeconds;

using bench::CountingPanels;
using bench::SimProcess;
using bench::UsePty;
using bench::UseTcp;

// lineSeconds: the time of a request and its reply on the line (72 bytes at 10 bits a
// byte on a real serial line; the simulator's pseudo-terminal paces both directions).
void LiveLoop(const char* name, double lineSeconds, double seconds, CountingPanels& panels) {
    // The link opened here is the one UseTcp or UsePty last put into linkState, so the caller must
    // choose it first; closing it again is also left to the caller.
    link::ConnectWithCurrentSettings();
    // Anything but 1 in comecho means the line check failed; a live loop run then would give a
    // ratio that says nothing, so only the failure is printed.
    if (link::transfer.comecho != 1) {
        std::printf("%-22s no line check\n", name);
        return;
    }
    const bench::LiveRun run = bench::RunLiveLoop(panels, seconds);
    // One frame costs at least the pause and its time on the line. With the 10 ms pause, TCP (0 s
    // on the line) gives 100 frames/s; at 19200 baud 720 bits take 37.5 ms, so the limit is 1 /
    // 0.0475, about 21.1. The share by which the ratio stays under 1 is time spent elsewhere.
    const double limit = 1.0 / (link::liveLoopPause + lineSeconds);
    std::printf("%-22s %6.1f frames/s  limit %5.1f (ratio %.3f)  CPU %4.1f %%  timeouts %d\n", name,
                run.framesPerSecond, limit, run.framesPerSecond / limit, 100.0 * run.cpuShare,
                run.timeouts);
}

// Sends a single data request and measures the wait for its reply. It does not connect: the caller
// opens the link beforehand, and the simulator must be started silent, or the wait may end early.
void SilentWait(const char* name) {
    const double cpu0 = CpuSeconds();
    const double t0 = ui::Timer();
    link::frameBuffers.order = link::ORD_GETDATA;
    link::FillTxBuf(link::ORD_GETDATA, 0, 0, 0);
    link::FlushSerialQueues();
    link::WriteFrame();
    link::WaitReply(2.0);
    // Includes filling and sending the frame, so it can come out slightly above the 2 s given to
    // WaitReply.
    const double elapsed = ui::Timer() - t0;
    const double cpu = CpuSeconds() - cpu0;
    // CPU is divided by the elapsed time: 0.02 s used over 2 s prints as 0.0100. No bytes left to
    // read counts as a complete reply, so "no" is the expected answer here.
    std::printf("%-22s waited %.3f s  CPU %.4f s per s  (reply complete: %s)\n", name, elapsed,
                cpu / elapsed, link::linkState.bytesToRead == 0 ? "yes" : "no");
}

// Times two downloads, to RAM and to EEPROM, and one upload over a freshly opened link. A transfer
// that fails still prints its time, marked as failed.
void Transfers(const char* name) {
    link::ConnectWithCurrentSettings();
    if (link::transfer.comecho != 1) {
        std::printf("%-22s no line check\n", name);
        return;
    }
    const auto time = [](const std::function<void()>& run) {
        const double t0 = ui::Timer();
        run();
        return (ui::Timer() - t0) * 1000.0;
    };
    // The target is shared state, not an argument, so it is set anew before each transfer.
    link::transfer.target = link::RAM;
    const double sendRam = time(link::SendPara);
    // Each transfer reports through the same comecho, so its result is saved before the next one
    // starts.
    const bool okRam = link::transfer.comecho == 1;
    link::transfer.target = link::EEPROM;
    const double sendEeprom = time(link::SendPara);
    const bool okEeprom = link::transfer.comecho == 1;
    link::transfer.target = link::RAM;
    const double getRam = time([] { link::GetPara(); });
    const bool okGet = link::transfer.comecho == 1;
    std::printf("%-22s SEND RAM %7.1f ms%s  SEND EEPROM %7.1f ms%s  GET %7.1f ms%s\n", name,
                sendRam, okRam ? "" : " (failed)", sendEeprom, okEeprom ? "" : " (failed)", getRam,
                okGet ? "" : " (failed)");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 3.0;
    QTemporaryDir dir;
    program::SetProgramPaths(dir.path());
    CountingPanels panels;
    // The link keeps a pointer to this local object, which therefore has to outlive the link's use
    // of it.
    link::SetLinkPanels(&panels);
    const QString ptyLink = dir.filePath(QStringLiteral("pelko-bench-sensor"));

    std::printf("Live loop (limit: %.0f ms pause + 72 bytes at 10 bits a byte)\n",
                link::liveLoopPause * 1000);
    {
        SimProcess sim;
        if (!sim.Start({QStringLiteral("--tcp"), QStringLiteral("0")})) {
            std::printf("pelko-sim did not start\n");
            return 1;
        }
        UseTcp(sim);
        LiveLoop("TCP loopback", 0.0, seconds, panels);
        link::CloseLink();
    }
    // The index goes to the link's settings and the baud rate to the simulator; both must mean the
    // same speed, or the limit computed from baud would not fit the line.
    for (const auto& [index, baud] : {std::pair<uint16_t, int>{4, 115200}, {1, 19200}}) {
        SimProcess sim;
        if (!sim.Start({QStringLiteral("--link"), ptyLink, QStringLiteral("--baud"),
                        QString::number(baud)})) {
            std::printf("pelko-sim did not start\n");
            return 1;
        }
        UsePty(sim, index);
        // Kept in a variable because LiveLoop receives a bare pointer into it.
        const QByteArray name = QStringLiteral("pty paced at %1").arg(baud).toLatin1();
        LiveLoop(name.constData(), 72.0 * 10.0 / baud, seconds, panels);
        link::CloseLink();
    }

    std::printf("\nWaiting 2 s for a reply that does not come\n");
    {
        SimProcess sim;
        // One simulator offers both TCP and the pseudo-terminal, so the two waits below run
        // against the same silent process.
        if (!sim.Start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--link"),
                        ptyLink, QStringLiteral("--silent-after"), QStringLiteral("0")})) {
            std::printf("pelko-sim did not start\n");
            return 1;
        }
        UseTcp(sim);
        // UseTcp stores the port as text only; InitTCP_IP is called directly here, so the number
        // is filled in first.
        link::linkState.portNum = link::DecimalValue(sim.tcpPort);
        link::InitTCP_IP();
        SilentWait("TCP loopback");
        // The TCP link is closed while the settings still name it; UsePty then switches them to
        // the serial device.
        link::CloseLink();
        UsePty(sim, 1);
        link::InitRS232();
        SilentWait("pty");
        link::CloseLink();
    }

    std::printf("\nParameter download and upload (32 / 33 exchanges)\n");
    {
        SimProcess sim;
        if (!sim.Start({QStringLiteral("--tcp"), QStringLiteral("0")})) {
            return 1;
        }
        UseTcp(sim);
        Transfers("TCP loopback");
        link::CloseLink();
    }
    for (const auto& [index, baud] : {std::pair<uint16_t, int>{4, 115200}, {1, 19200}}) {
        SimProcess sim;
        if (!sim.Start({QStringLiteral("--link"), ptyLink, QStringLiteral("--baud"),
                        QString::number(baud)})) {
            return 1;
        }
        UsePty(sim, index);
        const QByteArray name = QStringLiteral("pty paced at %1").arg(baud).toLatin1();
        Transfers(name.constData());
        link::CloseLink();
    }
    // Panels is a local of main, so the link lets go of it before it is destroyed.
    link::SetLinkPanels(nullptr);
    link::ResetLinkState();
    return 0;
}
