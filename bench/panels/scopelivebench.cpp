// The live loop through the program's real panels against pelko-sim in a process of its
// own: over TCP on loopback and over a pseudo-terminal paced at 115200 baud, with the
// chart of each SOURCE on view and both big displays open. Prints frames per second as a
// ratio of the line's limit (10 ms pause + 72 bytes at 10 bits a byte) and the share of
// one core the program took.
//
// Usage: scope_live_bench [seconds per SOURCE, default 3]. Runs on the platform in
// QT_QPA_PLATFORM (offscreen when unset); under xvfb-run it paints through X.

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "app/programpaths.h"
#include "app/startup.h"
#include "app/ui/scriptedpopups.h"
#include "app/ui/timer.h"
#include "app/ui/userint.h"
#include "link/com232.h"
#include "link/connection.h"
#include "link/linkstate.h"
#include "link/serialports.h"
#include "link/transactions.h"
#include "panels/panelswitch.h"
#include "panels/programlinkpanels.h"
#include "panels/scopedisplay.h"

#include "bench/simprocess.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The program's panels, counting the frames the live loop hands them.
class CountingPanels final : public link::LinkPanels {
public:
    int frames = 0;
    int timeouts = 0;
    void ShowStatus(const QString& text) override {
        timeouts += text == QLatin1String("TIMEOUT") ? 1 : 0;
        program.ShowStatus(text);
    }
    void ShowInterfaceStatus(const QString& text) override { program.ShowInterfaceStatus(text); }
    void ShowChildPanel(int n) override { program.ShowChildPanel(n); }
    void GetPanelValues() override { program.GetPanelValues(); }
    void ShowReceivedSet() override { program.ShowReceivedSet(); }
    void SetPanelData() override {
        ++frames;
        program.SetPanelData();
    }
    void ShowGraph() override { program.ShowGraph(); }
    void HideProfileChart() override { program.HideProfileChart(); }
    void ShowProfileChart() override { program.ShowProfileChart(); }
    void ShowProfile() override { program.ShowProfile(); }
    void LineCheckPassed() override { program.LineCheckPassed(); }
    void SetWaitCursor(bool on) override { program.SetWaitCursor(on); }

private:
    panels::ProgramLinkPanels program;
};

bool LoadProgramPanels() {
    app::RegisterProgramCallbacks();
    uir::RegisterPanelContracts();
    if (!app::LoadAllPanels(QStringLiteral(PELKO_PANEL_FILE))) {
        return false;
    }
    app::PlaceChildPanels();
    panels::ShowChildPanel(panels::PANEL_PARAMETERS);
    ui::DisplayPanel(app::panelHandles.datapanel);
    ui::DisplayPanel(app::panelHandles.mainpanel);
    ui::DisplayPanel(app::panelHandles.gfpanel);
    ui::DisplayPanel(app::panelHandles.vecpanel);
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
        ui::SetCtrlVal(app::panelHandles.datapanel, uir::DATAP::SelectSource, source);
        panels::DispVis();
        panels.frames = 0;
        panels.timeouts = 0;
        QTimer::singleShot(static_cast<int>(seconds * 1000), [] { link::transfer.poll = 0; });
        const double cpu0 = CpuSeconds();
        const double t0 = ui::Timer();
        link::GetData();
        const double elapsed = ui::Timer() - t0;
        const double cpu = CpuSeconds() - cpu0;
        const double fps = panels.frames / elapsed;
        std::printf("%-20s %-4s %6.1f frames/s  limit %5.1f  ratio %.3f (goal >= 0.98)  "
                    "CPU %4.1f %% of a core (goal <= 5 %%)  timeouts %d\n",
                    line, names[source], fps, limit, fps / limit, 100.0 * cpu / elapsed,
                    panels.timeouts);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 3.0;
    QTemporaryDir dir;
    app::SetProgramPaths(dir.path());
    ui::ScriptedPopups popups;
    CountingPanels panels;
    link::SetLinkPanels(&panels);
    if (!LoadProgramPanels()) {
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
