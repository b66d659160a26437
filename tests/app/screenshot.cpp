// Makes docs/main-window.png: the program started against the simulated sensor over TCP
// on loopback, the live loop running until the scope's chart is full, then the main
// window grabbed. Run it through scripts/screenshot.sh (offscreen platform).

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "app/ui/callbacks.h"
#include "app/ui/eventloop.h"
#include "app/ui/scriptedpopups.h"
#include "app/ui/userint.h"
#include "app/winmain.h"
#include "link/comsettings.h"
#include "link/linkstate.h"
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

// Points of the visible chart that make it full.
constexpr int fullChart = 101;

bool ChartFull() {
    QList<double> points;
    ui::GetStripChartTrace(app::panelHandles.datapanel, uir::DATAP::GraphNorm, 0, &points);
    return points.size() >= fullChart;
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
    // Teach row 0 of the sensor on the reference target, so the scope shows its tolerance
    // band and the recognised vector.
    sensor.Model().ram.teach[0] = 945;
    sensor.Model().ram.teach[1] = 12;
    sensor.Model().ram.teach[2] = 1325;
    sensor.Model().ram.teach[3] = 60;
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
