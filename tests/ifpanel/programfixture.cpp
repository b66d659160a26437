/*
 * Runs the whole program inside a test, against a simulated sensor reached over loopback TCP or a
 * pseudo-terminal. SetUp resets the program's global state and points its paths at a temporary
 * directory. A test then starts a sensor, saves settings that lead to it and calls StartProgram,
 * in that order, because start-up reads the files in that directory. RunLiveFrames needs both the
 * sensor and the started program.
 */
#include "tests/ifpanel/programfixture.h"
#include "tests/programreset.h"

#include "app/panelhandles.h"
#include "app/programpaths.h"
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
#include "ui/timer.h"
#include "ui/userint.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace iftest {

using programtest::ResetProgramState;

void ProgramTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    ResetProgramState();
    link::SetLinkPanels(&linkPanels);
    // Port 1 names a device that is not there, so that the program's default settings
    // never reach a real port of the machine the tests run on.
    app::SetProgramPaths(dir.path());
    ASSERT_TRUE(link::SavePortMap(link::PortSettingsFile(),
                                  {{1, dir.filePath(QStringLiteral("absent-device"))}}));
}

// The link is closed while its panels and the sensor's line still exist. pty and server go before
// sensor because both were built on the raw pointer sensor.get(), which would dangle if the sensor
// went first.
void ProgramTest::TearDown() {
    link::CloseLink();
    app::DiscardAllPanels();
    link::SetLinkPanels(nullptr);
    pty.reset();
    server.reset();
    sensor.reset();
    ResetProgramState();
}

QString ProgramTest::SettingsFile(const char* name) const {
    return dir.filePath(QString::fromLatin1(name));
}

void ProgramTest::WriteSettingsFile(const char* name, const QByteArray& bytes) const {
    QFile file(SettingsFile(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ProgramTest::ReadSettingsFile(const char* name) const {
    QFile file(SettingsFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An existing sensor is kept, so the first caller decides the baud index: after StartTcpSensor()
// has passed -1, StartPtySensor(false, 3) puts the same sensor on a second line and its 3 has no
// effect.
void ProgramTest::MakeSensor(int baudIndex) {
    if (!sensor) {
        sim::SensorSettings settings;
        settings.noise = false;
        settings.frameGapMs = 20;
        settings.baudIndex = baudIndex;
        sensor = std::make_unique<sim::Sensor>(settings);
    }
}

int ProgramTest::StartTcpSensor() {
    MakeSensor(-1);
    server = std::make_unique<sim::TcpServer>(sensor.get());
    EXPECT_TRUE(server->Listen());
    return server->Port();
}

QString ProgramTest::StartPtySensor(bool pacing, int baudIndex) {
    MakeSensor(baudIndex);
    pty = std::make_unique<sim::PtyLine>(sensor.get());
    pty->SetPacing(pacing);
    EXPECT_TRUE(pty->Open(dir.filePath(QStringLiteral("pelko-sensor"))))
        << pty->ErrorString().toStdString();
    return pty->LinkPath();
}

void ProgramTest::SaveSettingsForTcp(int port) const {
    link::ComSettings s;
    s.comprotocol = 1;
    s.ipBuf = QStringLiteral("127.0.0.1");
    s.portNumStr = QString::number(port);
    ASSERT_TRUE(link::WriteComSettingsFile(SettingsFile("ComSettings.cfg"), s));
}

// Needs a sensor made beforehand: its own baud index is written, so that both ends of the line
// agree.
void ProgramTest::SaveSettingsForPty(int comport) const {
    link::ComSettings s;
    s.comprotocol = 0;
    s.comport = static_cast<uint16_t>(comport);
    s.baudrate = static_cast<uint16_t>(sensor->BaudIndex());
    ASSERT_TRUE(link::WriteComSettingsFile(SettingsFile("ComSettings.cfg"), s));
}

void ProgramTest::StartProgram() {
    ASSERT_NO_FATAL_FAILURE(ShowProgramPanels(
        QDir(QStringLiteral(PELKO_PANEL_DIR)).filePath(QString::fromLatin1(app::panelFileName))));
    app::InitAll(dir.path());
    Flush();
}

int ProgramTest::InterfacePanel() {
    return app::panelHandles.interfacepanel;
}

// The click on GO blocks until the loop ends, so STOP has to come from a timer that fires inside
// it. Requests are counted from the value at entry, since start-up already made some: with 12 at
// entry and 3 frames, STOP is pressed at the first tick that sees 15 or more. After 20 s it is
// pressed anyway and the test fails.
void ProgramTest::RunLiveFrames(int frames) {
    const int start = sensor->RequestCount();
    const double t0 = ui::Timer();
    bool timedOut = false;
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        timedOut = ui::Timer() - t0 > 20.0;
        if (sensor->RequestCount() - start >= frames || timedOut) {
            Click(app::panelHandles.mainpanel, uir::MAINP::ButtonStop);
        }
    });
    stopper.start(5);
    Click(app::panelHandles.mainpanel, uir::MAINP::ButtonGo); // returns after STOP
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(link::transfer.poll, 0);
}

} // namespace iftest
