/*
 * Builds a throwaway surrounding for each test, with its own settings directory and a simulated
 * sensor, and runs the program's start-up in it. A test first starts a sensor and writes settings,
 * then calls StartProgram, which reads them and tries to connect. The TCP server and the
 * pseudo-terminal both work on the one shared sensor through a plain pointer, which fixes the
 * order of teardown.
 */
#include "tests/ifpanel/startedprogram.h"
#include "tests/programreset.h"

#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "app/startup.h"
#include "branding/logo.h"
#include "link/com232.h"
#include "link/comsettings.h"
#include "link/serialports.h"
#include "panels/chartbuffers.h"
#include "panels/panelswitch.h"
#include "params/sensorparameters.h"
#include "ui/callbacks.h"
#include "ui/eventwait.h"
#include "ui/userint.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace iftest {

using programtest::ResetProgramState;

void StartedProgramTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    ResetProgramState();
    link::SetLinkPanels(&linkPanels);
    // Port 1 names a device that is not there, so that the program's default settings
    // never reach a real port of the machine the tests run on.
    program::SetProgramPaths(dir.path());
    ASSERT_TRUE(link::SavePortMap(link::PortSettingsFile(),
                                  {{1, dir.filePath(QStringLiteral("absent-device"))}}));
}

// Goes from the user to the used: the link is closed while its line still exists, and the panels
// go before the link lets go of linkPanels. The lines are destroyed before the sensor, whose raw
// pointer they were given.
void StartedProgramTest::TearDown() {
    link::CloseLink();
    app::DiscardAllPanels();
    link::SetLinkPanels(nullptr);
    pty.reset();
    server.reset();
    sensor.reset();
    ResetProgramState();
}

QString StartedProgramTest::SettingsFile(const char* name) const {
    return dir.filePath(QString::fromLatin1(name));
}

// Writes the bytes as they are, without text mode, so the caller decides on line ends such as
// "\r\n".
void StartedProgramTest::WriteSettingsFile(const char* name, const QByteArray& bytes) const {
    QFile file(SettingsFile(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, so a caller cannot tell it from an empty one.
QByteArray StartedProgramTest::ReadSettingsFile(const char* name) const {
    QFile file(SettingsFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An existing sensor is kept, and the index passed is then ignored: after StartTcpSensor, a call
// with index 3 still leaves the sensor made with -1.
void StartedProgramTest::MakeSensor(int baudIndex) {
    if (!sensor) {
        sim::SensorSettings settings;
        settings.noise = false;
        settings.frameGapMs = 20;
        settings.baudIndex = baudIndex;
        sensor = std::make_unique<sim::Sensor>(settings);
    }
}

int StartedProgramTest::StartTcpSensor() {
    MakeSensor(-1);
    server = simline::ListenOnLoopback(sensor.get());
    // Zero reports that no server could be set up.
    return server ? server->Port() : 0;
}

QString StartedProgramTest::StartPtySensor(bool pacing, int baudIndex) {
    MakeSensor(baudIndex);
    pty = simline::OpenPty(sensor.get(), dir.filePath(QStringLiteral("pelko-sensor")), pacing);
    return pty ? pty->LinkPath() : QString();
}

void StartedProgramTest::StartSensorWithSettings(SimLine line) {
    ASSERT_NE(line, SimLine::InProcess) << "the program opens a real line";
    if (line == SimLine::Tcp) {
        const int port = StartTcpSensor();
        ASSERT_GT(port, 0);
        SaveSettingsForTcp(port);
    } else {
        const QString path = StartPtySensor();
        ASSERT_FALSE(path.isEmpty());
        // The settings hold a port number, not a path, so the device is numbered first.
        SaveSettingsForPty(link::AddSerialDevice(path));
    }
}

void StartedProgramTest::SaveSettingsForTcp(int port) const {
    link::ComSettings s;
    s.comprotocol = 1;
    s.ipBuf = QStringLiteral("127.0.0.1");
    s.portNumStr = QString::number(port);
    ASSERT_TRUE(link::WriteComSettingsFile(SettingsFile("ComSettings.cfg"), s));
}

void StartedProgramTest::SaveSettingsForPty(int comport) const {
    link::ComSettings s;
    s.comprotocol = 0;
    s.comport = static_cast<uint16_t>(comport);
    // Takes the rate from the sensor so that both ends agree; a sensor must therefore have been
    // started before.
    s.baudrate = static_cast<uint16_t>(sensor->BaudIndex());
    ASSERT_TRUE(link::WriteComSettingsFile(SettingsFile("ComSettings.cfg"), s));
}

// The panels must stand before InitAll, which fills them and makes the first connection. Flush
// then lets pending events finish before the test looks at the panels.
void StartedProgramTest::StartProgram() {
    ASSERT_NO_FATAL_FAILURE(ShowProgramPanels(
        QDir(QStringLiteral(PELKO_PANEL_DIR)).filePath(QString::fromLatin1(app::panelFileName))));
    app::InitAll(dir.path());
    Flush();
}

int StartedProgramTest::InterfacePanel() {
    return program::panelHandles.interfacepanel;
}

// The click on GO does not return until STOP, so the watcher has to be in place beforehand.
// Requests are counted from the start value: with 40 already made and 3 frames wanted, STOP is
// pressed at 43.
void StartedProgramTest::RunLiveFrames(int frames) {
    const int start = sensor->RequestCount();
    const programtest::WhileBusy duringLoop(
        [&] {
            if (sensor->RequestCount() - start < frames) {
                return false;
            }
            Click(program::panelHandles.mainpanel, uir::MAINP::ButtonStop);
            return true;
        },
        20.0);
    Click(program::panelHandles.mainpanel, uir::MAINP::ButtonGo); // returns after STOP
    EXPECT_EQ(link::transfer.poll, 0);
}

} // namespace iftest
