// The panels' side of the live loop, measured on the program's real panels; every figure
// is given as a ratio to its limit:
//  - one frame into the panels (SetPanelData and ShowGraph, then the scope painted)
//    against the live loop's pause: the panels must be done before the next frame is due;
//  - the live loop through the GO button against pelko-sim in a process of its own over
//    TCP on loopback: frames per second against the pause per frame (the line itself takes
//    next to nothing there), and the program's own CPU time per frame against the pause.
// Run with QT_QPA_PLATFORM=offscreen.

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "app/startup.h"
#include "app/ui/callbacks.h"
#include "app/ui/eventwait.h"
#include "app/ui/scriptedpopups.h"
#include "app/ui/timer.h"
#include "app/ui/userint.h"
#include "bench/simprocess.h"
#include "link/com232.h"
#include "link/connection.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/transactions.h"
#include "panels/panelswitch.h"
#include "panels/programlinkpanels.h"
#include "panels/scopedisplay.h"
#include "params/sensorparameters.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The program's panels as start-up leaves them, without a connection.
bool LoadProgramPanels() {
    ui::ResetUserInterface();
    ui::ClearCallbacks();
    app::RegisterProgramCallbacks();
    uir::RegisterPanelContracts();
    if (!app::LoadAllPanels(QStringLiteral(PELKO_PANEL_FILE))) {
        return false;
    }
    app::PlaceChildPanels();
    panels::ShowChildPanel(panels::PANEL_PARAMETERS);
    ui::DisplayPanel(app::panelHandles.datapanel);
    ui::DisplayPanel(app::panelHandles.mainpanel);
    return true;
}

void BM_FrameIntoPanels(benchmark::State& state) {
    if (!LoadProgramPanels()) {
        state.SkipWithError("panels did not load");
        return;
    }
    QWidget* scope = ui::PanelWidget(app::panelHandles.datapanel);
    QImage target(scope->size(), QImage::Format_ARGB32_Premultiplied);
    params::MeasuredData& d = params::measuredData;
    int frame = 0;
    for (auto _ : state) {
        d.dataNorm = static_cast<uint16_t>(900 + frame % 50);
        d.dataInt = static_cast<uint16_t>(1300 + frame % 30);
        d.dataChDir = static_cast<uint16_t>(2500 + frame % 20);
        d.dataGfDouble = 100.0 + (frame % 10) / 10.0;
        ++frame;
        panels::SetPanelData();
        panels::ShowGraph();
        QPainter painter(&target);
        scope->render(&painter);
    }
    state.counters["ratio_to_pause"] = benchmark::Counter(
        static_cast<double>(state.iterations()) / link::liveLoopPause,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("displays + chart point + paint of the scope; limit: the live loop's pause");
}
BENCHMARK(BM_FrameIntoPanels)->Unit(benchmark::kMicrosecond);

// The program's panels, with the frames that reach them counted on the way.
class CountingPanels final : public link::LinkPanels {
public:
    int frames = 0;
    void ShowStatus(const QString& text) override { real.ShowStatus(text); }
    void ShowInterfaceStatus(const QString& text) override { real.ShowInterfaceStatus(text); }
    void ShowChildPanel(int n) override { real.ShowChildPanel(n); }
    void GetPanelValues() override { real.GetPanelValues(); }
    void ShowReceivedSet() override { real.ShowReceivedSet(); }
    void SetPanelData() override {
        ++frames;
        real.SetPanelData();
    }
    void ShowGraph() override { real.ShowGraph(); }
    void HideProfileChart() override { real.HideProfileChart(); }
    void ShowProfileChart() override { real.ShowProfileChart(); }
    void ShowProfile() override { real.ShowProfile(); }
    void LineCheckPassed() override { real.LineCheckPassed(); }
    void SetWaitCursor(bool on) override { real.SetWaitCursor(on); }

private:
    panels::ProgramLinkPanels real;
};

void BM_LiveLoopThroughGo(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    ui::ScriptedPopups popups;
    CountingPanels linkPanels;
    link::SetLinkPanels(&linkPanels);
    link::ResetLinkState();
    if (!LoadProgramPanels()) {
        state.SkipWithError("panels did not load");
        return;
    }
    bench::SimProcess sim;
    if (!sim.Start({QStringLiteral("--tcp"), QStringLiteral("0")})) {
        state.SkipWithError("pelko-sim did not start");
        return;
    }
    link::linkState.comprotocol = 1;
    link::linkState.ipBuf = QStringLiteral("127.0.0.1");
    link::linkState.portNumStr = sim.tcpPort;
    link::ConnectWithCurrentSettings();
    if (link::transfer.comecho != 1) {
        state.SkipWithError("no connection");
        return;
    }
    const ui::Callback go = ui::FindCallback(QStringLiteral("CBF_ButtonGo"));
    double seconds = 0;
    double cpu = 0;
    int shown = 0;
    for (auto _ : state) {
        const int start = linkPanels.frames;
        QTimer stop;
        QObject::connect(&stop, &QTimer::timeout, [&] {
            if (linkPanels.frames - start >= frames) {
                link::transfer.poll = 0;
            }
        });
        stop.start(1);
        const double t0 = ui::Timer();
        const double c0 = bench::CpuSeconds();
        go(app::panelHandles.mainpanel, uir::MAINP::ButtonGo, ui::EVENT_COMMIT, nullptr, 0, 0);
        cpu += bench::CpuSeconds() - c0;
        seconds += ui::Timer() - t0;
        shown += linkPanels.frames - start;
    }
    const double framesPerSecond = shown / seconds;
    const double limit = 1.0 / link::liveLoopPause; // the line on loopback adds next to nothing
    state.counters["frames"] = shown;
    state.counters["frames_per_s"] = framesPerSecond;
    state.counters["fps_ratio_to_limit"] = framesPerSecond / limit;
    state.counters["cpu_per_frame_ratio_to_pause"] =
        shown > 0 ? cpu / shown / link::liveLoopPause : 0.0;
    link::CloseLink();
    link::SetLinkPanels(nullptr);
    state.SetLabel("GO until the frames were shown; pelko-sim over TCP in its own process");
}
BENCHMARK(BM_LiveLoopThroughGo)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
