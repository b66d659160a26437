// The live loop through the program's real panels against pelko-sim in a process of its
// own: over TCP on loopback and over a pseudo-terminal paced at 115200 baud, with the
// chart of each SOURCE on view and both big displays open. Prints frames per second as a
// ratio of the line's limit (10 ms pause + 72 bytes at 10 bits a byte) and the share of
// one core the program took.
//
// Usage: scope_live_bench [seconds per SOURCE, default 3]. Runs on the platform in
// QT_QPA_PLATFORM (offscreen when unset); under xvfb-run it paints through X.

#include "bench/programbench.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "app/startup.h"
#include "ui/scriptedpopups.h"
#include "ui/timer.h"
#include "ui/userint.h"
#include "link/com232.h"
#include "link/connection.h"
#include "link/linkstate.h"
#include "link/serialports.h"
#include "link/transactions.h"
#include "panels/panelswitch.h"
#include "panels/programlinkpanels.h"
#include "panels/scopedisplay.h"

#include "bench/countingpanels.h"
#include "bench/liveloop.h"
#include "bench/panels/programpanels.h"
#include "bench/simprocess.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {


using bench::CountingPanels;

// The panels with both big displays open.
bool LoadPanelsWithBigDisplays() {
    if (!bench::LoadProgramPanels()) {
        return false;
    }
    ui::DisplayPanel(program::panelHandles.gfpanel);
    ui::DisplayPanel(program::panelHandles.vecpanel);
    return true;
}

void LiveLoops(const char* line, double lineSeconds, double seconds, CountingPanels& panels) {
    link::ConnectWithCurrentSettings();
    if (link::transfer.comecho != 1) {
        std::printf("%-20s no line check\n", line);
        return;
    }
    static const char* const names[] = {"NORM", "INT", "GF", "RAW"};
    const double limit = 1.0 / (0.010 + lineSeconds);
    for (int source = 0; source < 4; ++source) {
        ui::SetCtrlVal(program::panelHandles.datapanel, uir::DATAP::SelectSource, source);
        panels::DispVis();
        const bench::LiveRun run = bench::RunLiveLoop(panels, seconds);
        std::printf("%-20s %-4s %6.1f frames/s  limit %5.1f  ratio %.3f (goal >= 0.98)  "
                    "CPU %4.1f %% of a core (goal <= 5 %%)  timeouts %d\n",
                    line, names[source], run.framesPerSecond, limit, run.framesPerSecond / limit,
                    100.0 * run.cpuShare, run.timeouts);
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::ProgramBench setup(argc, argv);
    const double seconds = setup.seconds;
    QTemporaryDir& dir = setup.dir;
    panels::ProgramLinkPanels program;
    CountingPanels panels(&program);
    link::SetLinkPanels(&panels);
    if (!LoadPanelsWithBigDisplays()) {
        std::printf("panels did not load: %s\n", qPrintable(ui::LastLoadPanelError()));
        return 1;
    }
    std::printf("Live loop on the scope, both big displays open (platform %s)\n",
                qPrintable(QGuiApplication::platformName()));
    {
        bench::SimProcess sim;
        sim.noise = true;
        if (!sim.Start({QStringLiteral("--tcp"), QStringLiteral("0")})) {
            std::printf("pelko-sim did not start\n");
            return 1;
        }
        link::linkState.comprotocol = 1;
        link::linkState.ipBuf = QStringLiteral("127.0.0.1");
        link::linkState.portNumStr = sim.tcpPort;
        LiveLoops("TCP loopback", 0.0, seconds, panels);
        link::CloseLink();
    }
    {
        bench::SimProcess sim;
        sim.noise = true;
        if (!sim.Start({QStringLiteral("--link"), dir.filePath(QStringLiteral("sensor")),
                        QStringLiteral("--baud"), QStringLiteral("115200")})) {
            std::printf("pelko-sim did not start\n");
            return 1;
        }
        link::linkState.comprotocol = 0;
        link::linkState.comport = static_cast<uint16_t>(link::AddSerialDevice(sim.linkPath));
        link::linkState.baudrate = 4;
        LiveLoops("pty paced at 115200", 72.0 * 10.0 / 115200, seconds, panels);
        link::CloseLink();
    }
    app::DiscardAllPanels();
    link::SetLinkPanels(nullptr);
    return 0;
}
