// Prints the recorder's figures next to their limits:
//  - triggered recording against pelko-sim in a process of its own, sending automatically
//    as fast as each line allows (TCP on loopback, asked for 100000 frames a second; a
//    pseudo-terminal paced at 115200 baud, 320 a second): the frames the simulator reports
//    sent against the data lines in the record file (goal: none lost), and the share of
//    one core the program took (limit: one core);
//  - the resident memory and the CPU time of one recorder-graph redraw (a frame added,
//    the visible graph drawn anew and painted) after 10^3, 10^5 and 10^6 recorded frames
//    (goal: flat; limits 1.1 x the figure at 10^3 frames, and 5 ms a redraw).
//
// Usage: recorder_bench [seconds of recording per line, default 3]. Runs on the offscreen
// platform.

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "ui/callbacks.h"
#include "ui/scriptedpopups.h"
#include "ui/timer.h"
#include "ui/userint.h"
#include "bench/cpuclock.h"
#include "bench/panels/programpanels.h"
#include "bench/programbench.h"
#include "bench/simprocess.h"
#include "link/com232.h"
#include "link/connection.h"
#include "link/linkstate.h"
#include "link/serialports.h"
#include "link/transactions.h"
#include "panels/programlinkpanels.h"
#include "params/sensorparameters.h"
#include "recorder/graphpanel.h"
#include "recorder/recorderstate.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

namespace R = uir::RECP;

double ResidentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1.0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

void Commit(const char* callback, int panel, int control) {
    ui::FindCallback(QString::fromLatin1(callback))(panel, control, ui::EVENT_COMMIT, nullptr, 0, 0);
}

qint64 DataLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    return f.readAll().count("\r\n");
}

// "frames sent N, dropped D, ..." of the simulator's status.
qint64 Counter(const QStringList& status, const QString& name) {
    const QRegularExpression re(name + QStringLiteral(" (\\d+)"));
    for (const QString& line : status) {
        const QRegularExpressionMatch m = re.match(line);
        if (m.hasMatch()) {
            return m.captured(1).toLongLong();
        }
    }
    return -1;
}

// One triggered recording of `seconds` on the line set up in linkState, STOP pressed by a
// timer.
void TriggeredFigure(const char* line, bench::SimProcess& sim, double seconds,
                     ui::ScriptedPopups& popups, const QString& file) {
    link::ConnectWithCurrentSettings();
    if (link::transfer.comecho != 1) {
        std::printf("%-22s no line check\n", line);
        return;
    }
    sim.Control(QStringLiteral("reset-counters"));
    program::programPaths.recFileName = file;
    const int rec = program::panelHandles.recpanel;
    ui::SetCtrlVal(rec, R::EditSelectDataRec, 3);
    Commit("CBF_EditSelectDataRec", rec, R::EditSelectDataRec);
    popups.QueueConfirm(1);
    double stoppedAt = 0.0;
    qint64 linesAtStop = 0;
    QTimer::singleShot(static_cast<int>(seconds * 1000), [&] {
        stoppedAt = ui::Timer();
        linesAtStop = DataLines(file);
        Commit("CBF_ButtonStopTrigRec", rec, R::ButtonStopTrigRec);
    });
    const double cpu0 = bench::CpuSeconds();
    const double t0 = ui::Timer();
    Commit("CBF_ButtonStartTrigRec", rec, R::ButtonStartTrigRec);
    const double ended = ui::Timer();
    const double elapsed = ended - t0;
    const double cpu = bench::CpuSeconds() - cpu0;
    const QStringList status = sim.Control(QStringLiteral("status"));
    const qint64 sent = Counter(status, QStringLiteral("frames sent"));
    const qint64 lines = DataLines(file);
    std::printf("%-22s %8lld frames sent (%6.0f/s, simulator dropped %lld, not made %lld), "
                "%8lld lines: lost %lld (limit 0, lines/sent %.4f); CPU %5.1f %% of one core, "
                "limit 100 %% (ratio %.3f), %.0f us a line\n",
                line, static_cast<long long>(sent), sent / elapsed,
                static_cast<long long>(Counter(status, QStringLiteral("dropped"))),
                static_cast<long long>(Counter(status, QStringLiteral("not made"))),
                static_cast<long long>(lines), static_cast<long long>(sent - lines),
                sent > 0 ? static_cast<double>(lines) / static_cast<double>(sent) : 0.0,
                100.0 * cpu / elapsed, cpu / elapsed, lines > 0 ? 1e6 * cpu / static_cast<double>(lines) : 0.0);
    std::printf("%-22s STOP at %.2f s, the recording ended %.2f s later with %lld lines more "
                "(the frames on their way when STOP came)\n",
                "", stoppedAt - t0, ended - stoppedAt,
                static_cast<long long>(DataLines(file) - linesAtStop));
    link::CloseLink();
}

// A simulator on TCP sending `rate` frames a second in CONT.
void TcpFigure(const char* line, const char* rate, double seconds, ui::ScriptedPopups& popups,
               const QString& file) {
    bench::SimProcess sim;
    sim.noise = true;
    if (!sim.Start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--control"),
                    QStringLiteral("0"), QStringLiteral("--autosend-rate"), QString::fromLatin1(rate)})) {
        std::printf("pelko-sim did not start\n");
        return;
    }
    link::linkState.comprotocol = 1;
    link::linkState.ipBuf = QStringLiteral("127.0.0.1");
    link::linkState.portNumStr = sim.tcpPort;
    TriggeredFigure(line, sim, seconds, popups, file);
}

void TriggeredFigures(double seconds, ui::ScriptedPopups& popups, const QTemporaryDir& dir) {
    TcpFigure("TCP, 100000/s asked", "100000", seconds, popups, dir.filePath(QStringLiteral("tcp.dat")));
    // A rate the program keeps up with: how soon STOP ends the recording then.
    TcpFigure("TCP, 1000/s", "1000", seconds, popups, dir.filePath(QStringLiteral("tcp1000.dat")));
    bench::SimProcess sim;
    sim.noise = true;
    if (!sim.Start({QStringLiteral("--link"), dir.filePath(QStringLiteral("sensor")),
                    QStringLiteral("--baud"), QStringLiteral("115200"), QStringLiteral("--control"),
                    QStringLiteral("0"), QStringLiteral("--autosend-rate"), QStringLiteral("320")})) {
        std::printf("pelko-sim did not start\n");
        return;
    }
    link::linkState.comprotocol = 0;
    link::linkState.comport = static_cast<uint16_t>(link::AddSerialDevice(sim.linkPath));
    link::linkState.baudrate = 4;
    TriggeredFigure("pty paced at 115200", sim, seconds, popups, dir.filePath(QStringLiteral("pty.dat")));
}

// The recorder graphs after ever longer recordings: frames go into the traces as
// SetPanelGraphData puts them; at each mark, SetPanelGraphData itself (one more frame and
// the visible graph drawn anew) and the painting of that graph are timed.
void GraphFigures() {
    const program::PanelHandles& h = program::panelHandles;
    ui::DisplayPanel(h.graphpanel);
    ui::HidePanel(h.datapanel);
    ui::SetCtrlVal(h.graphpanel, uir::GRAPHP::EditSignal, recorder::SIGNAL_GF);
    recorder::SetGraphVisible();
    recorder::InitPanelGraph();
    QWidget* graph = ui::ControlWidget(h.graphpanel, recorder::GraphOfSignal(recorder::SIGNAL_GF));
    QImage image(graph->size(), QImage::Format_ARGB32_Premultiplied);

    const auto value = [](uint64_t frame, int signal) {
        // A slow wave with noise on it, different for each signal.
        return 500.0 + 400.0 * ((frame / 1000 + static_cast<uint64_t>(signal)) % 7) / 7.0 +
               static_cast<double>((frame * 7919 + static_cast<uint64_t>(signal) * 104729) % 97);
    };
    uint64_t frames = 0;
    double firstRss = 0.0;
    double firstRedraw = 0.0;
    for (const uint64_t mark : {uint64_t{1000}, uint64_t{100000}, uint64_t{1000000}}) {
        for (; frames < mark; ++frames) {
            for (int s = 0; s < recorder::SIGNAL_COUNT; ++s) {
                recorder::recorderGraphs.traces[s].Add(value(frames, s));
            }
            ++recorder::recorderGraphs.graphcnt;
        }
        const int rounds = 200;
        double seconds = 0.0;
        for (int i = 0; i < rounds; ++i) {
            params::measuredData.dataGfDouble = value(frames, recorder::SIGNAL_GF) / 10.0;
            const double t0 = bench::ThreadSeconds();
            recorder::SetPanelGraphData();
            QPainter painter(&image);
            graph->render(&painter);
            painter.end();
            seconds += bench::ThreadSeconds() - t0;
            ++frames;
        }
        frames -= rounds; // the timed frames count towards the next mark
        const double redraw = seconds / rounds * 1e3;
        const double rss = ResidentMegabytes();
        if (mark == 1000) {
            firstRss = rss;
            firstRedraw = redraw;
        }
        std::vector<double> x, y;
        recorder::recorderGraphs.traces[recorder::SIGNAL_GF].Polyline(x, y);
        std::printf("after %7llu frames: resident %6.1f MB (ratio to 1.1 x the 10^3 figure %.3f); "
                    "one redraw %.3f ms CPU, limit 5 ms (ratio %.3f; to the 10^3 figure %.2f); "
                    "%zu points drawn\n",
                    static_cast<unsigned long long>(mark), rss, rss / (1.1 * firstRss), redraw,
                    redraw / 5.0, redraw / firstRedraw, x.size());
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::ProgramBench setup(argc, argv);
    const double seconds = setup.seconds;
    QTemporaryDir& dir = setup.dir;
    ui::ScriptedPopups& popups = setup.popups;
    panels::ProgramLinkPanels program;
    link::SetLinkPanels(&program);
    if (!bench::LoadProgramPanels()) {
        std::printf("panels did not load: %s\n", qPrintable(ui::LastLoadPanelError()));
        return 1;
    }
    Commit("CBF_ButtonRecorder", program::panelHandles.mainpanel, uir::MAINP::ButtonRecorder);
    std::printf("Triggered recording, %.0f s a line, the sensor sending as fast as the line allows\n",
                seconds);
    TriggeredFigures(seconds, popups, dir);
    std::printf("Recorder graphs over long recordings\n");
    GraphFigures();
    link::SetLinkPanels(nullptr);
    return 0;
}
