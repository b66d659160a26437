// Makes docs/main-window.png: the program started against the simulated sensor over TCP
// on loopback with a set in GF evaluation, the GF chart switched to auto-zoom, the live
// loop running until the chart holds 100 frames of this run, then the main window
// grabbed. Run it through scripts/screenshot.sh (offscreen platform).

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "app/ui/callbacks.h"
#include "app/ui/eventloop.h"
#include "app/ui/scriptedpopups.h"
#include "app/ui/userint.h"
#include "app/winmain.h"
#include "link/comsettings.h"
#include "link/linkstate.h"
#include "panels/chartbuffers.h"
#include "sim/memory.h"
#include "sim/model.h"
#include "sim/sensor.h"
#include "sim/tcpserver.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// The oldest sample of the GF chart's buffer is one of this run: the zeros the buffers
// start with have scrolled out.
bool ChartFull() {
    return panels::chartBuffers.gfbuf[0] != 0.0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PANEL_DIRECTORY OUTPUT.png\n", argv[0]);
        return 2;
    }
    const QString panelDirectory = QString::fromLocal8Bit(argv[1]);
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    ui::ScriptedPopups popups; // nobody is there to acknowledge a popup

    sim::SensorSettings settings;
    settings.seed = 7;
    sim::Sensor sensor(settings);
    // A set in GF evaluation with row 0 taught on the gloss-100 reference target (GF
    // 100.0, GF TOL 5.0, in tenths), so the scope shows the GF chart with its tolerance
    // band and the recognised vector.
    sensor.Model().ram.para[sim::PARA_EVALMODE] = 1;
    sensor.Model().ram.teach[0] = 1000;
    sensor.Model().ram.teach[1] = 50;
    sensor.Model().ram.teach[2] = 0;
    sensor.Model().ram.teach[3] = 0;
    sensor.Model().ram.para[sim::PARA_MAXNO] = 1;
    sim::TcpServer server(&sensor);
    QTemporaryDir settingsDirectory;
    if (!server.Listen() || !settingsDirectory.isValid()) {
        std::fprintf(stderr, "no simulator\n");
        return 1;
    }
    link::ComSettings com;
    com.comprotocol = 1;
    com.ipBuf = QStringLiteral("127.0.0.1");
    com.portNumStr = QString::number(server.Port());
    link::WriteComSettingsFile(QDir(settingsDirectory.path()).filePath("ComSettings.cfg"), com);

    bool saved = false;
    bool pressed = false;
    // The start-up connection runs before the event loop: once it is done (GO usable, the
    // sensor's identification shown), press GO. The live loop runs inside that callback,
    // and this timer ticks in its waits until the chart is full.
    QTimer grab;
    QObject::connect(&grab, &QTimer::timeout, [&] {
        const app::PanelHandles& h = app::panelHandles;
        if (!pressed) {
            int dimmed = 1;
            QString status;
            ui::GetCtrlAttribute(h.mainpanel, uir::MAINP::ButtonGo, ui::attr::Dimmed, &dimmed);
            ui::GetCtrlVal(h.datapanel, uir::DATAP::DispStatus, &status);
            if (dimmed == 0 && status.startsWith(QLatin1String("PELKO"))) {
                pressed = true;
                // The operator's double click on the chart: auto-zoom on the band.
                const ui::Callback chart = ui::FindCallback(QStringLiteral("CBF_GraphGF"));
                chart(h.datapanel, uir::DATAP::GraphGF, ui::EVENT_LEFT_DOUBLE_CLICK, nullptr, 0,
                      0);
                // From a timer of its own: this one must keep ticking inside the loop.
                QTimer::singleShot(0, [] {
                    const ui::Callback go = ui::FindCallback(QStringLiteral("CBF_ButtonGo"));
                    go(app::panelHandles.mainpanel, uir::MAINP::ButtonGo, ui::EVENT_COMMIT, nullptr,
                       0, 0);
                });
            }
            return;
        }
        if (!ChartFull()) {
            return;
        }
        grab.stop();
        saved = ui::PanelWidget(h.mainpanel)->grab().save(output);
        link::transfer.poll = 0;
        ui::QuitUserInterface(0);
    });
    grab.start(50);

    const int code = app::RunProgram(panelDirectory, settingsDirectory.path());
    if (code != 0 || !saved) {
        std::fprintf(stderr, "no screenshot (exit code %d)\n", code);
        return 1;
    }
    std::printf("%s\n", qPrintable(output));
    return 0;
}
