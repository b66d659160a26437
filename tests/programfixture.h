#pragma once

// The program's panels as start-up leaves them (real panel file, every callback, the
// panels' side of the link installed), with scripted popups and a simulated sensor that
// the link reaches through an in-process line.

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "app/startup.h"
#include "branding/logo.h"
#include "link/com232.h"
#include "link/connection.h"
#include "link/inprocesstransport.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/opener.h"
#include "panels/chartbuffers.h"
#include "panels/panelswitch.h"
#include "panels/programlinkpanels.h"
#include "params/sensorparameters.h"
#include "sim/sensor.h"
#include "tests/operatortest.h"
#include "tests/programreset.h"
#include "ui/eventwait.h"
#include "ui/scriptedpopups.h"
#include "ui/userint.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace programtest {

inline QString PanelFile() {
    return QStringLiteral(PELKO_PANEL_FILE);
}

// One end of an in-process line joined to the simulated sensor.
class SimPipe {
public:
    SimPipe(std::unique_ptr<link::InProcessEndpoint> end_, sim::Sensor* sensor_)
        : end(std::move(end_)), sensor(sensor_) {
        QObject::connect(end.get(), &link::Transport::dataArrived, end.get(), [this] {
            QByteArray bytes(end->BytesWaiting(), '\0');
            bytes.resize(end->Read(reinterpret_cast<uint8_t*>(bytes.data()),
                                   static_cast<int>(bytes.size())));
            sensor->Receive(bytes);
        });
        QObject::connect(sensor, &sim::Sensor::Transmit, end.get(), [this](const QByteArray& b) {
            end->Write(reinterpret_cast<const uint8_t*>(b.constData()), static_cast<int>(b.size()),
                       1000);
        });
        QObject::connect(end.get(), &link::Transport::linkLost, end.get(), [this] { lost = true; });
        sensor->LineOpened();
    }
    std::unique_ptr<link::InProcessEndpoint> end;
    sim::Sensor* sensor;
    bool lost = false; // the program let go of the line
};

// Opens every line (serial or TCP) to the simulated sensor, or refuses it.
class SimOpener final : public link::LinkOpener {
public:
    explicit SimOpener(sim::Sensor* sensor_) : sensor(sensor_) { link::SetLinkOpener(this); }
    ~SimOpener() override { link::SetLinkOpener(nullptr); }

    bool refuse = false;
    std::vector<std::unique_ptr<SimPipe>> pipes;

    std::unique_ptr<link::Transport> OpenSerial(uint16_t, int32_t, int* code) override {
        return Open(code, -2);
    }
    std::unique_ptr<link::Transport> ConnectTcp(const QString&, int32_t, int, int* code) override {
        return Open(code, -2);
    }

private:
    std::unique_ptr<link::Transport> Open(int* code, int refusal) {
        if (refuse) {
            *code = refusal;
            return nullptr;
        }
        auto [near, far] = link::InProcessEndpoint::MakePair();
        pipes.push_back(std::make_unique<SimPipe>(std::move(far), sensor));
        return std::move(near);
    }
    sim::Sensor* sensor;
};

class ProgramTest : public OperatorTest {
protected:
    void SetUp() override {
        StartSensor();
        link::SetLinkPanels(&linkPanels);
        ASSERT_NO_FATAL_FAILURE(ShowProgramPanels(PanelFile()));
    }
    void TearDown() override {
        link::CloseLink();
        link::SetLinkPanels(nullptr);
        opener.reset();
        sensor.reset();
        ResetProgramState();
    }

    static const program::PanelHandles& h() { return program::panelHandles; }

    // The program's records at their start values and the simulated sensor behind every
    // line the program opens; the panels and the link's panel side are left to the test.
    void StartSensor() {
        ResetProgramState();
        sim::SensorSettings settings;
        settings.noise = false;
        sensor = std::make_unique<sim::Sensor>(settings);
        opener = std::make_unique<SimOpener>(sensor.get());
    }

    // Connects over TCP to the simulated sensor and checks the line, as start-up does.
    void Connect() {
        link::linkState.comprotocol = 1;
        link::linkState.ipBuf = QStringLiteral("sensor");
        link::linkState.portNumStr = QStringLiteral("502");
        link::ConnectWithCurrentSettings();
        ASSERT_EQ(link::transfer.comecho, 1);
        sensor->Log().Clear();
    }

    panels::ProgramLinkPanels linkPanels;
    ui::ScriptedPopups popups;
    std::unique_ptr<sim::Sensor> sensor;
    std::unique_ptr<SimOpener> opener;
};

} // namespace programtest
