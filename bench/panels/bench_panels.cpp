// The panels' side of the live loop, measured on the program's real panels:
//  - one frame into the panels for each SOURCE, fixed range and auto-zoom: SetPanelData
//    and ShowGraph, the data alone (limit 50 us);
//  - the scope's paint: the panel with its displays and the chart of the SOURCE drawn
//    whole, and each big display (limit 1 ms);
//  - a thousand frames a second for a second through the event loop, as the live loop's
//    pauses handle them: the paints of the busiest widget (limit 60) and the share of one
//    core;
//  - the live loop through the GO button against the simulated sensor in the same
//    process: frames per second and the share of one core the program used.
// Run with QT_QPA_PLATFORM=offscreen.

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "app/startup.h"
#include "link/com232.h"
#include "link/connection.h"
#include "link/inprocesstransport.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/opener.h"
#include "link/transactions.h"
#include "panels/chartbuffers.h"
#include "panels/panelswitch.h"
#include "panels/programlinkpanels.h"
#include "panels/scopedisplay.h"
#include "params/sensorparameters.h"
#include "sim/sensor.h"
#include "ui/callbacks.h"
#include "ui/eventwait.h"
#include "ui/scriptedpopups.h"
#include "ui/timer.h"
#include "ui/userint.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "bench/cpuclock.h"
#include "bench/panels/programpanels.h"
#include "tests/paintlog.h"

#include <ctime>
#include <memory>

namespace {

using bench::LoadProgramPanels;

// The panels with the chart of `source` on view, auto-zoom or the fixed range, a band
// from teach row 0 and both big displays open.
bool ShowScope(int source, int autozoom) {
    if (!LoadProgramPanels()) {
        return false;
    }
    ui::SetCtrlVal(program::panelHandles.datapanel, uir::DATAP::SelectSource, source);
    panels::DispVis();
    panels::scopeState.scale = static_cast<int16_t>(autozoom);
    const double row[4] = {925, 30, 1315, 40};
    for (int column = 1; column <= 4; ++column) {
        ui::SetTableCellVal(program::panelHandles.ttpanel, uir::TTP::TeachTable,
                            ui::MakePoint(column, 1), row[column - 1]);
    }
    ui::DisplayPanel(program::panelHandles.gfpanel);
    ui::DisplayPanel(program::panelHandles.vecpanel);
    return true;
}

// Frame i into the panels: every value moves, the vector flips between none and one.
void Frame(int i) {
    params::MeasuredData& d = params::measuredData;
    d.dataNorm = static_cast<uint16_t>(900 + i % 50);
    d.dataInt = static_cast<uint16_t>(1300 + i % 30);
    d.dataChRef = static_cast<uint16_t>(2000 + i % 40);
    d.dataChDir = static_cast<uint16_t>(2500 + i % 20);
    d.dataChDif = static_cast<uint16_t>(1500 + i % 25);
    d.dataGfDouble = 100.0 + (i % 10) / 10.0;
    d.dataVec = static_cast<uint16_t>(i % 7 == 0 ? 255 : 1);
    panels::SetPanelData();
    panels::ShowGraph();
}

const char* SourceName(int source) {
    static const char* const names[] = {"NORM", "INT", "GF", "RAW"};
    return names[source & 3];
}

// SetPanelData and ShowGraph for SOURCE state.range(0), scale state.range(1) (0 fixed
// range, 1 auto-zoom): the data of one frame, without the paint it asks for.
void BM_FrameIntoPanels(benchmark::State& state) {
    const int source = static_cast<int>(state.range(0));
    if (!ShowScope(source, static_cast<int>(state.range(1)))) {
        state.SkipWithError("panels did not load");
        return;
    }
    int frame = 0;
    for (int i = 0; i < 120; ++i) { // the buffers full, the windows painted once
        Frame(frame++);
        QCoreApplication::processEvents();
    }
    constexpr double limitSeconds = 50e-6;
    double cpu = 0.0;
    for (auto _ : state) {
        const double t0 = bench::ThreadSeconds();
        Frame(frame++);
        cpu += bench::ThreadSeconds() - t0;
        state.PauseTiming();
        // What the frame posted (the windows' paint requests) is handled between frames,
        // as the live loop's pause does; the paints are paced and measured apart.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["cpu_ratio"] = cpu / static_cast<double>(state.iterations()) / limitSeconds;
    state.SetLabel(QStringLiteral("%1 %2; data only, limit 50 us")
                       .arg(QLatin1String(SourceName(source)), state.range(1) == 1
                                                                   ? QStringLiteral("auto-zoom")
                                                                   : QStringLiteral("fixed range"))
                       .toStdString());
}
BENCHMARK(BM_FrameIntoPanels)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"source", "autozoom"})
    ->Unit(benchmark::kMicrosecond);

// Draws a panel whole, as its window paints it when everything in it changed (more than
// a frame's paint, which draws only what changed), into an image of its size.
double PaintSeconds(QWidget* panel, QImage* image) {
    const double t0 = bench::ThreadSeconds();
    QPainter painter(image);
    panel->render(&painter);
    painter.end();
    return bench::ThreadSeconds() - t0;
}

// The scope panel (displays, bars and the chart of the SOURCE) and each big display
// painted after a frame: state.range(1) 0 the scope, 1 the big GF display, 2 the big
// vector display.
void BM_ScopePaint(benchmark::State& state) {
    const int source = static_cast<int>(state.range(0));
    if (!ShowScope(source, 0)) {
        state.SkipWithError("panels did not load");
        return;
    }
    const program::PanelHandles& h = program::panelHandles;
    const int what = static_cast<int>(state.range(1));
    QWidget* panel = ui::PanelWidget(what == 0 ? h.datapanel : what == 1 ? h.gfpanel : h.vecpanel);
    QImage image(panel->size() * panel->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(panel->devicePixelRatioF());
    int frame = 0;
    for (int i = 0; i < 120; ++i) {
        Frame(frame++);
        QCoreApplication::processEvents();
    }
    PaintSeconds(panel, &image); // glyphs and frames cached
    double cpu = 0.0;
    for (auto _ : state) {
        Frame(frame++);
        cpu += PaintSeconds(panel, &image);
    }
    constexpr double limitSeconds = 1e-3;
    state.counters["cpu_ratio"] = cpu / static_cast<double>(state.iterations()) / limitSeconds;
    static const char* const panels[] = {"scope panel", "big GF display", "big V-No display"};
    state.SetLabel(QStringLiteral("%1, %2 %3x%4; limit 1 ms")
                       .arg(QLatin1String(panels[what]), QLatin1String(SourceName(source)))
                       .arg(panel->width())
                       .arg(panel->height())
                       .toStdString());
}
BENCHMARK(BM_ScopePaint)
    ->ArgsProduct({{0, 1, 2, 3}, {0}})
    ->Args({2, 1})
    ->Args({2, 2})
    ->ArgNames({"source", "panel"})
    ->Unit(benchmark::kMicrosecond);

// The scope of `source` (fixed range) on view with its chart filled by 120 frames and
// the windows painted: the number of the next frame, or -1 when the panels did not load.
int ScopeSettled(int source) {
    if (!ShowScope(source, 0)) {
        return -1;
    }
    int frame = 0;
    for (int i = 0; i < 120; ++i) {
        Frame(frame++);
        QCoreApplication::processEvents();
    }
    ui::Pause(0.1);
    return frame;
}

// A thousand frames a second for one second, each followed by the event handling of a
// 1 ms pause: how often the busiest widget of the scope and the big displays was painted
// (limit 60), and the program's share of one core.
void BM_PaintsAtAThousandFramesASecond(benchmark::State& state) {
    int frame = ScopeSettled(static_cast<int>(state.range(0)));
    if (frame < 0) {
        state.SkipWithError("panels did not load");
        return;
    }
    const program::PanelHandles& h = program::panelHandles;
    double most = 0.0;
    double share = 0.0;
    double frames = 0.0;
    for (auto _ : state) {
        testpaint::PaintLog counter;
        for (int panel : {h.mainpanel, h.gfpanel, h.vecpanel}) {
            counter.Watch(ui::PanelWidget(panel));
        }
        const double t0 = ui::Timer();
        const double cpu0 = bench::ThreadSeconds();
        int n = 0;
        while (ui::Timer() - t0 < 1.0) {
            Frame(frame++);
            ++n;
            ui::Pause(0.001);
        }
        share = (bench::ThreadSeconds() - cpu0) / (ui::Timer() - t0);
        most = counter.MostPaintsIn(t0, t0 + 1.0);
        frames = n;
    }
    state.counters["frames"] = frames;
    state.counters["paints_ratio"] = most / 60.0;
    state.counters["cpu_share"] = share;
    state.SetLabel(QStringLiteral("%1: paints of the busiest widget in 1 s, limit 60")
                       .arg(QLatin1String(SourceName(static_cast<int>(state.range(0)))))
                       .toStdString());
}
BENCHMARK(BM_PaintsAtAThousandFramesASecond)
    ->Arg(0)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The live loop's pause after a frame, with the scope of `source` and both big displays
// painting inside it: how long the pause really lasts, as a ratio to its 10 ms (goal
// 1.00), the mean and the longest time it ran over, and how many pauses ran over by more
// than 0.5 ms. A paint that starts late in the pause, or a wake-up rounded to the next
// millisecond, shows here.
void BM_LiveLoopPause(benchmark::State& state) {
    int frame = ScopeSettled(static_cast<int>(state.range(0)));
    if (frame < 0) {
        state.SkipWithError("panels did not load");
        return;
    }
    double total = 0.0;
    double longest = 0.0;
    int over = 0;
    for (auto _ : state) {
        Frame(frame++);
        const double t0 = ui::Timer();
        ui::Pause(link::liveLoopPause);
        const double length = ui::Timer() - t0;
        total += length;
        longest = std::max(longest, length);
        over += length - link::liveLoopPause > 0.5e-3 ? 1 : 0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["pause_ratio"] = total / n / link::liveLoopPause;
    state.counters["mean_over_us"] = (total / n - link::liveLoopPause) * 1e6;
    state.counters["longest_over_us"] = (longest - link::liveLoopPause) * 1e6;
    state.counters["over_0.5ms"] = over;
    state.SetLabel(QStringLiteral("%1: the 10 ms pause after a frame, goal ratio 1.00")
                       .arg(QLatin1String(SourceName(static_cast<int>(state.range(0)))))
                       .toStdString());
}
BENCHMARK(BM_LiveLoopPause)->Arg(0)->Arg(2)->Iterations(300)->Unit(benchmark::kMillisecond);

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
        go(program::panelHandles.mainpanel, uir::MAINP::ButtonGo, ui::EVENT_COMMIT, nullptr, 0, 0);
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
