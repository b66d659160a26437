// Makes the pictures of docs/: the program started against the simulated sensor over TCP
// on loopback, a scene driving its panels until they show what the picture is for, then
// the grab. Run it through scripts/screenshot.sh (offscreen platform).

#include "tests/app/screenshotscene.h"

#include "app/winmain.h"
#include "link/comsettings.h"
#include "sim/sensor.h"
#include "sim/tcpserver.h"
#include "ui/eventloop.h"
#include "ui/scriptedpopups.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

std::unique_ptr<screenshot::Scene> SceneNamed(const char* name, const QString& workDirectory,
                                              const QString& output) {
    if (std::strcmp(name, "main-window") == 0) {
        return screenshot::MainWindowScene();
    }
    if (std::strcmp(name, "recorder") == 0) {
        return screenshot::RecorderScene(workDirectory);
    }
    if (std::strcmp(name, "monitor") == 0) {
        return screenshot::MonitorScene();
    }
    if (std::strcmp(name, "timeout") == 0) {
        return screenshot::TimeoutScene();
    }
    if (std::strcmp(name, "big-gf") == 0) {
        return screenshot::BigDisplayScene();
    }
    if (std::strcmp(name, "calibration-history") == 0) {
        return screenshot::CalibrationHistoryScene(output);
    }
    if (std::strcmp(name, "exported-chart") == 0) {
        return screenshot::ExportedChartScene(output);
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTemporaryDir workDirectory; // the settings file and anything recorded
    const QString output =
        argc == 4 ? QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath() : QString();
    std::unique_ptr<screenshot::Scene> scene =
        argc == 4 ? SceneNamed(argv[3], workDirectory.path(), output) : nullptr;
    if (!scene) {
        std::fprintf(
            stderr,
            "usage: %s PANEL_DIRECTORY OUTPUT.png "
            "main-window|recorder|monitor|timeout|big-gf|calibration-history|exported-chart\n",
            argv[0]);
        return 2;
    }
    const QString panelDirectory = QString::fromLocal8Bit(argv[1]);
    ui::ScriptedPopups popups; // nobody is there to answer a popup
    popups.defaultConfirm = 1; // yes to what the scene starts (the recorder asks before recording)

    sim::SensorSettings settings;
    settings.seed = 7;
    sim::Sensor sensor(settings);
    scene->Prepare(sensor);
    sim::TcpServer server(&sensor);
    if (!server.Listen() || !workDirectory.isValid()) {
        std::fprintf(stderr, "no simulator\n");
        return 1;
    }
    link::ComSettings com;
    com.comprotocol = 1;
    com.ipBuf = QStringLiteral("127.0.0.1");
    com.portNumStr = QString::number(server.Port());
    link::WriteComSettingsFile(QDir(workDirectory.path()).filePath("ComSettings.cfg"), com);

    bool saved = false;
    QTimer grab;
    QObject::connect(&grab, &QTimer::timeout, [&] {
        QPixmap shot;
        if (!scene->Step(shot)) {
            return;
        }
        grab.stop();
        saved = shot.save(output);
        ui::QuitUserInterface(0);
    });
    grab.start(50);

    const int code = app::RunProgram(panelDirectory, workDirectory.path());
    if (code != 0 || !saved) {
        std::fprintf(stderr, "no screenshot (exit code %d)\n", code);
        return 1;
    }
    std::printf("%s\n", qPrintable(output));
    return 0;
}
