// Prints the gloss monitor's figures next to their limits:
//  - ShowMonitorData over n = 1000 parts, the trend chart painted anew each time, without
//    control limits and with them, every run rule chosen and nearly every part ringed
//    (limit 1 ms);
//  - the share of one core the program takes while it monitors parts passing at the
//    simulator's highest rate (1000 parts a second, one frame each) with the monitor and
//    its chart on view, control limits set and every rule chosen, painted as the screen
//    refreshes (limit 30 %), and how often the
//    busiest widget was painted in the first second (limit 60). The simulator runs in a
//    process of its own, so that the CPU time measured is the program's alone.
//
// Usage: monitor_bench [seconds of monitoring, default 3]. Runs on the offscreen platform.

#include "app/startup.h"
#include "bench/cpuclock.h"
#include "bench/panels/programpanels.h"
#include "bench/programbench.h"
#include "bench/simprocess.h"
#include "link/com232.h"
#include "link/connection.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/transactions.h"
#include "monitor/controlchart.h"
#include "monitor/monitoring.h"
#include "monitor/monitorpanel.h"
#include "panels/chartbuffers.h"
#include "panels/panelswitch.h"
#include "panels/parthistory.h"
#include "panels/programlinkpanels.h"
#include "params/sensorparameters.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "tests/paintlog.h"
#include "ui/callbacks.h"
#include "ui/scriptedpopups.h"
#include "ui/timer.h"
#include "ui/userint.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

using bench::CpuSeconds;
using bench::ThreadSeconds;

// The program's panels as start-up leaves them, and the monitor on view.
bool LoadProgramPanels() {
    if (!bench::LoadProgramPanels()) {
        return false;
    }
    ui::DisplayPanel(program::panelHandles.monitorpanel);
    return true;
}

// With controlChart, limits are set and every rule is chosen: the parts jump across
// 95 ... 105 against a sigma of 0.5, so nearly every part is ringed, the chart's worst case.
void ShowMonitorDataFigure(bool controlChart) {
    const int panel = program::panelHandles.monitorpanel;
    ui::SetCtrlVal(panel, uir::MONITORP::EditTrendValues, 1000);
    ui::SetTableCellVal(program::panelHandles.ttpanel, uir::TTP::TeachTable, ui::MakePoint(1, 1),
                        100.0);
    ui::SetTableCellVal(program::panelHandles.ttpanel, uir::TTP::TeachTable, ui::MakePoint(2, 1),
                        5.0);
    QWidget* graph = ui::ControlWidget(panel, uir::MONITORP::GraphMonitor);
    QImage target(graph->size(), QImage::Format_ARGB32_Premultiplied);
    const int rounds = 2000;
    double seconds = 0.0;
    double paintSeconds = 0.0;
    monitor::ResetControlChart();
    if (controlChart) {
        monitor::SetControlLimits({100.0, 0.5, 100}, QDateTime::currentDateTimeUtc());
        monitor::SetControlRules(spc::RuleSet::All());
    }
    for (int i = 0; i < rounds + 100; ++i) {
        // Parts, as the monitor describes them (the live loop's values are none).
        panels::AddPart(95.0 + (i * 7919 % 101) / 10.0, 0.0);
        const double t0 = ThreadSeconds();
        monitor::ShowMonitorData();
        const double t1 = ThreadSeconds();
        QPainter painter(&target);
        graph->render(&painter);
        painter.end();
        if (i >= 100) { // the first rounds warm the caches
            const double t2 = ThreadSeconds();
            seconds += t2 - t0;
            paintSeconds += t2 - t1;
        }
    }
    const double each = seconds / rounds * 1e6;
    std::printf("ShowMonitorData, n = 1000 parts%s, chart painted: %.1f us CPU each (%.1f us of "
                "it the painting), limit 1000 us (ratio %.3f)\n",
                controlChart ? ", control limits and every rule, nearly every part ringed" : "",
                each, paintSeconds / rounds * 1e6, each / 1000.0);
}

// Counts the frames the loop shows and passes everything on to the program's panels.
class CountingPanels final : public link::LinkPanels {
public:
    long frames = 0;
    void SetPanelData() override {
        ++frames;
        program.SetPanelData();
    }
    void ShowStatus(const QString& text) override { program.ShowStatus(text); }
    void ShowInterfaceStatus(const QString& text) override { program.ShowInterfaceStatus(text); }
    void ShowChildPanel(int n) override { program.ShowChildPanel(n); }
    void GetPanelValues() override { program.GetPanelValues(); }
    void ShowReceivedSet() override { program.ShowReceivedSet(); }
    void LineCheckPassed() override { program.LineCheckPassed(); }

private:
    panels::ProgramLinkPanels program;
};

int MonitoringFigure(double seconds) {
    bench::SimProcess sim;
    sim.noise = true; // parts differ in gloss
    if (!sim.Start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--parts"),
                    QStringLiteral("1000,1")})) {
        std::printf("pelko-sim did not start\n");
        return 1;
    }
    CountingPanels counting;
    link::SetLinkPanels(&counting);
    link::linkState.comprotocol = 1;
    link::linkState.ipBuf = QStringLiteral("127.0.0.1");
    link::linkState.portNumStr = sim.tcpPort;
    link::ConnectWithCurrentSettings();
    if (link::transfer.comecho != 1) {
        std::printf("no line check\n");
        return 1;
    }
    // The sensor evaluates on its own trigger: one frame per part.
    ui::SetCtrlVal(program::panelHandles.parapanel, uir::PARAP::EditTrigger, 1);
    link::transfer.target = link::RAM;
    link::SendPara();
    counting.frames = 0;
    ui::SetCtrlVal(program::panelHandles.monitorpanel, uir::MONITORP::EditTrendValues, 1000);
    // Limits far narrower than the parts' spread: nearly every part is ringed.
    monitor::SetControlLimits({100.0, 0.05, 100}, QDateTime::currentDateTimeUtc());
    monitor::SetControlRules(spc::RuleSet::All());

    const ui::Callback start = ui::FindCallback(QStringLiteral("CBF_ButtonStartMonitor"));
    QTimer::singleShot(static_cast<int>(seconds * 1000), [] { link::transfer.poll = 0; });
    testpaint::PaintLog paints;
    paints.Watch(ui::PanelWidget(program::panelHandles.monitorpanel));
    const double cpu0 = CpuSeconds();
    const double t0 = ui::Timer();
    start(program::panelHandles.monitorpanel, uir::MONITORP::ButtonStartMonitor, ui::EVENT_COMMIT,
          nullptr, 0, 0);
    const double elapsed = ui::Timer() - t0;
    const double cpu = CpuSeconds() - cpu0;
    QString busiest;
    const int painted = paints.MostPaintsIn(t0, t0 + 1.0, &busiest);
    int ringed = 0;
    for (std::uint64_t p = panels::partHistory.total; p + 1000 > panels::partHistory.total && p > 0;
         --p) {
        ringed += monitor::MarksOf(p).Empty() ? 0 : 1;
    }
    std::printf("Monitoring 1000 parts/s over TCP, n = 1000, monitor on view with control "
                "limits and every rule (%d of the last 1000 parts ringed): %.0f frames/s "
                "shown, %.0f us CPU a frame, CPU %.1f %% of one core, limit 30 %% (ratio %.3f); "
                "the busiest widget (%s) painted %d times in the first second, limit 60 "
                "(ratio %.3f)\n",
                ringed, counting.frames / elapsed, 1e6 * cpu / std::max(1L, counting.frames),
                100.0 * cpu / elapsed, cpu / elapsed / 0.30, qPrintable(busiest), painted,
                painted / 60.0);
    link::CloseLink();
    link::SetLinkPanels(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bench::ProgramBench setup(argc, argv);
    const double seconds = setup.seconds;
    if (!LoadProgramPanels()) {
        std::printf("panels did not load: %s\n", qPrintable(ui::LastLoadPanelError()));
        return 1;
    }
    ShowMonitorDataFigure(false);
    ShowMonitorDataFigure(true);
    return MonitoringFigure(seconds);
}
