// Chart drawing and waiting, measured:
//  - a scope redraw: 300 values appended to a 3-trace strip chart of 101 points, then
//    painted (the live loop does this once per frame);
//  - the recorder's graph: adding two-point segments one by one (with the cached plots
//    drawn on) and a full redraw with 10,000 and 100,000 of them;
//  - the processor time that ui::WaitUntil uses in a 2 s wait with nothing happening.
// Run with QT_QPA_PLATFORM=offscreen.

#include "ui/chartctrl.h"
#include "ui/eventwait.h"
#include "ui/userint.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <vector>

namespace {

const QString kFile = QStringLiteral(PELKO_BENCH_DIR "/bench.uir");

int LoadBenchPanel() {
    ui::ResetUserInterface();
    const int panel = ui::LoadPanel(0, kFile, 1);
    ui::DisplayPanel(panel);
    return panel;
}

// Paints the control the way a repaint does, into an image of its size.
void Paint(QWidget* w, QImage* target) {
    QPainter painter(target);
    w->render(&painter);
}

void BM_StripChartRedraw300(benchmark::State& state) {
    const int panel = LoadBenchPanel();
    QWidget* chart = ui::ControlWidget(panel, 1);
    QImage target(chart->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> buffer(300);
    int frame = 0;
    for (auto _ : state) {
        for (int k = 0; k < 100; ++k) {
            const double v = 500 + 200 * std::sin((frame + k) / 7.0);
            buffer[size_t(3 * k)] = v;
            buffer[size_t(3 * k + 1)] = 650;
            buffer[size_t(3 * k + 2)] = 350;
        }
        ++frame;
        ui::PlotStripChart(panel, 1, buffer.data(), 300);
        Paint(chart, &target);
    }
    state.SetLabel("append 300 values + paint 720x300");
}
BENCHMARK(BM_StripChartRedraw300)->Unit(benchmark::kMicrosecond);

void AddSegments(int panel, int control, int count) {
    double previous = 500;
    for (int i = 0; i < count; ++i) {
        const double next = 500 + 300 * std::sin(i / 50.0) + (i % 13);
        const double x[] = {double(i), double(i + 1)};
        const double y[] = {previous, next};
        previous = next;
        ui::PlotXY(panel, control, x, y, 2, 0xFF8000);
    }
}

// One segment per recorded frame onto a graph whose cached plots are drawn: the cost the
// recorder pays per frame and per graph.
void BM_GraphAddSegments(benchmark::State& state) {
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const int panel = LoadBenchPanel();
        QWidget* graph = ui::ControlWidget(panel, 2);
        QImage target(graph->size(), QImage::Format_ARGB32_Premultiplied);
        Paint(graph, &target); // the cached image exists from here on
        state.ResumeTiming();
        AddSegments(panel, 2, count);
        Paint(graph, &target);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel("manual axes, incremental drawing");
}
BENCHMARK(BM_GraphAddSegments)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same with both axes auto-scaled: the axes grow with the data, so the plots are drawn
// anew whenever the range steps to the next ticks.
void BM_GraphAddSegmentsAutoscale(benchmark::State& state) {
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const int panel = LoadBenchPanel();
        ui::SetCtrlAttribute(panel, 3, ui::attr::Visible, 1);
        QWidget* graph = ui::ControlWidget(panel, 3);
        QImage target(graph->size(), QImage::Format_ARGB32_Premultiplied);
        state.ResumeTiming();
        for (int chunk = 0; chunk < count; chunk += 100) {
            AddSegments(panel, 3, 100);
            Paint(graph, &target); // a repaint every 100 frames, as the event loop coalesces
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GraphAddSegmentsAutoscale)->Arg(10000)->Unit(benchmark::kMillisecond);

// Everything drawn anew (new axes, a resize, plots deleted).
void BM_GraphFullRedraw(benchmark::State& state) {
    const int panel = LoadBenchPanel();
    auto* graph = dynamic_cast<ui::GraphControl*>(ui::ControlWidget(panel, 2));
    AddSegments(panel, 2, int(state.range(0)));
    QImage target(graph->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        graph->View()->Invalidate(false);
        Paint(graph, &target);
    }
    state.SetLabel(std::to_string(state.range(0)) + " two-point plots");
}
BENCHMARK(BM_GraphFullRedraw)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The calibration's two 20001-point curves, drawn anew.
void BM_GraphCalibrationCurves(benchmark::State& state) {
    const int panel = LoadBenchPanel();
    auto* graph = dynamic_cast<ui::GraphControl*>(ui::ControlWidget(panel, 2));
    std::vector<double> x(20001), y(20001);
    for (int i = 0; i <= 20000; ++i) {
        x[size_t(i)] = i * 5.0;
        y[size_t(i)] = 500 + 400 * std::sin(i / 1000.0);
    }
    ui::PlotXY(panel, 2, x.data(), y.data(), 20001, 0x0000FF);
    ui::PlotXY(panel, 2, x.data(), x.data(), 20001, 0x00FF00);
    QImage target(graph->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        graph->View()->Invalidate(false);
        Paint(graph, &target);
    }
}
BENCHMARK(BM_GraphCalibrationCurves)->Unit(benchmark::kMillisecond);

// Processor time of a 2 s wait in which nothing happens: the thread should sleep.
void BM_WaitUntilIdleCpu(benchmark::State& state) {
    double cpu = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        ui::WaitUntil([] { return false; }, 2.0);
        cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
    }
    state.counters["cpu_ms"] = cpu * 1000.0;
}
BENCHMARK(BM_WaitUntilIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::ResetUserInterface();
    return 0;
}
