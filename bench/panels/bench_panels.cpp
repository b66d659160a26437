// The panels' side of the live loop, measured on the program's real panels:
//  - one frame into the panels for each SOURCE, fixed range and auto-zoom: SetPanelData,
//    ShowGraph and the repaint they cause;
//  - the live loop through the GO button against the simulated sensor in the same
//    process: frames per second and the share of one core the program used.
// Run with QT_QPA_PLATFORM=offscreen.

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "app/startup.h"
#include "ui/callbacks.h"
#include "ui/eventwait.h"
#include "ui/scriptedpopups.h"
#include "ui/timer.h"
#include "ui/userint.h"
#include "link/com232.h"
#include "link/connection.h"
#include "link/inprocesstransport.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/opener.h"
#include "panels/panelswitch.h"
#include "panels/chartbuffers.h"
#include "panels/programlinkpanels.h"
#include "panels/scopedisplay.h"
#include "params/sensorparameters.h"
#include "sim/sensor.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "bench/cpuclock.h"
#include "bench/panels/programpanels.h"

#include <ctime>
#include <memory>

namespace {

using bench::LoadProgramPanels;

// One frame into the panels for SOURCE state.range(0) with scale state.range(1) (0 fixed
// range, 1 auto-zoom): SetPanelData, ShowGraph and the repaint they cause in the window
// (the event loop's coalesced paint into the window's backing store), with the scope's
// chart of that SOURCE on view.
void BM_FrameIntoPanels(benchmark::State& state) {
    if (!LoadProgramPanels()) {
        state.SkipWithError("panels did not load");
        return;
    }
    const int source = static_cast<int>(state.range(0));
    ui::SetCtrlVal(app::panelHandles.datapanel, uir::DATAP::SelectSource, source);
    panels::DispVis();
    panels::scopeState.scale = static_cast<int16_t>(state.range(1));
    // A band to draw: row 0 of the teach table.
    const double row[4] = {925, 30, 1315, 40};
    for (int column = 1; column <= 4; ++column) {
        ui::SetTableCellVal(app::panelHandles.ttpanel, uir::TTP::TeachTable,
                            ui::MakePoint(column, 1), row[column - 1]);
    }
    params::MeasuredData& d = params::measuredData;
    int frame = 0;
    const auto next = [&] {
        d.dataNorm = static_cast<uint16_t>(900 + frame % 50);
        d.dataInt = static_cast<uint16_t>(1300 + frame % 30);
        d.dataChRef = static_cast<uint16_t>(2000 + frame % 40);
        d.dataChDir = static_cast<uint16_t>(2500 + frame % 20);
        d.dataChDif = static_cast<uint16_t>(1500 + frame % 25);
        d.dataGfDouble = 100.0 + (frame % 10) / 10.0;
        d.dataVec = static_cast<uint16_t>(frame % 7 == 0 ? 255 : 1);
        ++frame;
        panels::SetPanelData();
        panels::ShowGraph();
        QCoreApplication::processEvents();
    };
    for (int i = 0; i < 120; ++i) { // the buffers full, the window painted once
        next();
    }
    const double t0 = ui::Timer();
    const double cpu0 = bench::CpuSeconds();
    for (auto _ : state) {
        next();
    }
    // Each frame's time as a ratio of its limit, on the clock and in CPU time.
    constexpr double limitSeconds = 150e-6;
    const double frames = static_cast<double>(state.iterations());
    state.counters["wall_ratio"] = (ui::Timer() - t0) / frames / limitSeconds;
    state.counters["cpu_ratio"] = (bench::CpuSeconds() - cpu0) / frames / limitSeconds;
    static const char* const names[] = {"NORM", "INT", "GF", "RAW"};
    const QString label = QStringLiteral("%1 %2; limit 150 us")
                              .arg(QLatin1String(names[source & 3]),
                                   state.range(1) == 1 ? QStringLiteral("auto-zoom")
                                                       : QStringLiteral("fixed range"));
    state.SetLabel(label.toStdString());
}
BENCHMARK(BM_FrameIntoPanels)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"source", "autozoom"})
    ->Unit(benchmark::kMicrosecond);

// Joins the link's line to the simulated sensor inside this process.
class SimOpener final : public link::LinkOpener {
public:
    explicit SimOpener(sim::Sensor* s) : sensor(s) { link::SetLinkOpener(this); }
    ~SimOpener() override { link::SetLinkOpener(nullptr); }
    std::unique_ptr<link::Transport> OpenSerial(uint16_t, int32_t, int*) override { return Open(); }
    std::unique_ptr<link::Transport> ConnectTcp(const QString&, int32_t, int, int*) override {
        return Open();
    }

private:
    std::unique_ptr<link::Transport> Open() {
        auto [near, far] = link::InProcessEndpoint::MakePair();
        link::InProcessEndpoint* end = far.get();
        QObject::connect(end, &link::Transport::dataArrived, end, [this, end] {
            QByteArray bytes(end->BytesWaiting(), '\0');
            bytes.resize(end->Read(reinterpret_cast<uint8_t*>(bytes.data()),
                                   static_cast<int>(bytes.size())));
            sensor->Receive(bytes);
        });
        QObject::connect(sensor, &sim::Sensor::Transmit, end, [end](const QByteArray& b) {
            end->Write(reinterpret_cast<const uint8_t*>(b.constData()), static_cast<int>(b.size()),
                       1000);
        });
        sensor->LineOpened();
        far.release()->setParent(sensor); // lives as long as the sensor
        return std::move(near);
    }
    sim::Sensor* sensor;
};

void BM_LiveLoopThroughGo(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    ui::ScriptedPopups popups;
    panels::ProgramLinkPanels linkPanels;
    link::SetLinkPanels(&linkPanels);
    link::ResetLinkState();
    if (!LoadProgramPanels()) {
        state.SkipWithError("panels did not load");
        return;
    }
    sim::Sensor sensor;
    SimOpener opener(&sensor);
    link::linkState.comprotocol = 1;
    link::ConnectWithCurrentSettings();
    if (link::transfer.comecho != 1) {
        state.SkipWithError("no connection");
        return;
    }
    const ui::Callback go = ui::FindCallback(QStringLiteral("CBF_ButtonGo"));
    double seconds = 0;
    double cpu = 0;
    for (auto _ : state) {
        const int start = sensor.RequestCount();
        QTimer stop;
        QObject::connect(&stop, &QTimer::timeout, [&] {
            if (sensor.RequestCount() - start >= frames) {
                link::transfer.poll = 0;
            }
        });
        stop.start(1);
        const double t0 = ui::Timer();
        const std::clock_t c0 = std::clock();
        go(app::panelHandles.mainpanel, uir::MAINP::ButtonGo, ui::EVENT_COMMIT, nullptr, 0, 0);
        cpu += double(std::clock() - c0) / CLOCKS_PER_SEC;
        seconds += ui::Timer() - t0;
        state.counters["frames"] = sensor.RequestCount() - start;
    }
    state.counters["frames_per_s"] = state.counters["frames"] * state.iterations() / seconds;
    state.counters["cpu_share"] = cpu / seconds;
    link::CloseLink();
    link::SetLinkPanels(nullptr);
    state.SetLabel("GO until the frames were asked for; 10 ms pause per frame");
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
