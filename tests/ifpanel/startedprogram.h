#pragma once

// The program as the operator meets it: the real panel file on the offscreen platform,
// the start-up steps of the program (everything before its event loop), scripted popups,
// and a simulated sensor on loopback TCP or on a real pseudo-terminal. Settings files live
// in a temporary directory of each test.

#include "program/paneldefs.h"
#include "link/linkstate.h"
#include "link/opener.h"
#include "panels/programlinkpanels.h"
#include "sim/ptyline.h"
#include "sim/sensor.h"
#include "sim/tcpserver.h"
#include "tests/operatortest.h"
#include "tests/simline.h"
#include "ui/scriptedpopups.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace iftest {

namespace IF = uir::INTERFACEP;

// Records the rate of every serial port the link opens, and opens it for real.
class RecordingOpener final : public link::LinkOpener {
public:
    RecordingOpener() { link::SetLinkOpener(this); }
    ~RecordingOpener() override { link::SetLinkOpener(nullptr); }
    std::unique_ptr<link::Transport> OpenSerial(uint16_t comport, int32_t baud,
                                                int* code) override {
        serialBauds << baud;
        return LinkOpener::OpenSerial(comport, baud, code);
    }
    QList<int32_t> serialBauds;
};

class StartedProgramTest : public programtest::OperatorTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // --- Before start-up ---------------------------------------------------------------
    QString SettingsFile(const char* name) const;
    void WriteSettingsFile(const char* name, const QByteArray& bytes) const;
    QByteArray ReadSettingsFile(const char* name) const;
    // The simulated sensor (exact values, at the baud-rate index given or the one its
    // EEPROM holds) behind a TCP server on loopback; returns the server's port.
    int StartTcpSensor();
    // The same behind a pseudo-terminal; returns the symlink to it in the settings
    // directory, the path the program opens.
    QString StartPtySensor(bool pacing = false, int baudIndex = -1);
    // The sensor on the line and ComSettings.cfg that reaches it, as an operator left it.
    void StartSensorWithSettings(SimLine line);
    // ComSettings.cfg for the sensor started last.
    void SaveSettingsForTcp(int port) const;
    void SaveSettingsForPty(int comport) const;

    // The program's start-up up to its event loop: callbacks, the fifteen panels from the
    // panel file, their places, the parameter panel and scope on view, InitAll.
    void StartProgram();

    static int InterfacePanel();
    // Presses GO, and STOP once `frames` more requests reached the sensor; fails after 20 s.
    void RunLiveFrames(int frames);

    QTemporaryDir dir;
    ui::ScriptedPopups popups;
    std::unique_ptr<sim::Sensor> sensor;
    std::unique_ptr<sim::TcpServer> server;
    std::unique_ptr<sim::PtyLine> pty;

private:
    void MakeSensor(int baudIndex);
    panels::ProgramLinkPanels linkPanels;
};

} // namespace iftest
