// The sensor's baud-rate change from the interface panel, against the simulated sensor on
// a paced pseudo-terminal: the sensor and the port move to the new rate only together,
// and the operator hears of success only when the line works at the new rate. The sensor
// starts at 57600 baud (index 3) and is moved to 115200 (index 4).

#include "program/panelhandles.h"
#include "link/linkstate.h"
#include "link/serialports.h"
#include "sim/faults.h"
#include "tests/casename.h"
#include "tests/ifpanel/startedprogram.h"
#include "ui/userint.h"

#include <functional>

namespace {

using namespace iftest;

class BaudRateChange : public StartedProgramTest {
protected:
    void SetUp() override {
        StartedProgramTest::SetUp();
        SaveSettingsForPty(link::AddSerialDevice(StartPtySensor(/*pacing=*/true, 3)));
        ASSERT_EQ(sensor->BaudRate(), 57600);
        StartProgram();
        ASSERT_EQ(link::transfer.comecho, 1);
        panel = InterfacePanel();
        // The operator goes to the settings and proves the line there.
        Click(program::panelHandles.mainpanel, uir::MAINP::ButtonConnect);
        Click(panel, IF::ButtonTryToConnect);
        ASSERT_FALSE(Dimmed(panel, IF::ButtonChangeBaudrate));
        popups.clear();
    }

public:
    // The sensor hears nothing more: it neither answers nor carries out an order.
    void Deaf() { sensor->SetSilentAfterFrames(0); }

    void AddFault(const char* rule) {
        sim::FaultRule r;
        ASSERT_EQ(sim::ParseFaultRule(rule, &r), QString());
        sensor->AddFault(r);
    }

protected:
    // Chooses 115200 and presses the change button.
    void ChangeTo115200() {
        Choose(panel, IF::EditSelectBaudrate, 4);
        Click(panel, IF::ButtonChangeBaudrate);
    }

    RecordingOpener opener;
    int panel = 0;
};

TEST_F(BaudRateChange, MovesSensorAndPortAndAsksToMakeItPermanent) {
    const QString id = Text(panel, IF::DispInterfaceStatus);
    ChangeTo115200();

    EXPECT_EQ(sensor->BaudRate(), 115200);
    EXPECT_EQ(opener.serialBauds.last(), 115200);
    EXPECT_EQ(link::linkState.baudrate, 4);
    ASSERT_EQ(popups.shown().size(), 1);
    EXPECT_EQ(popups.shown()[0].title, "INFO!");
    EXPECT_EQ(popups.shown()[0].text, "Success! \n\nConfirme new Baudrate \nwith EEPROM and SEND.");
    // The line check at the new rate passed.
    EXPECT_EQ(Text(panel, IF::DispInterfaceStatus), id);
    EXPECT_EQ(Text(program::panelHandles.datapanel, uir::DATAP::DispStatus), id);
    EXPECT_FALSE(Dimmed(panel, IF::ButtonAccept));
    EXPECT_FALSE(Dimmed(panel, IF::ButtonChangeBaudrate));
    EXPECT_FALSE(Dimmed(panel, IF::ButtonTryToConnect));
    EXPECT_FALSE(Dimmed(program::panelHandles.mainpanel, uir::MAINP::ButtonSend));
}

struct FailedChangeCase {
    const char* what;
    std::function<void(BaudRateChange*)> spoil;
    int sensorBaud;   // where the sensor is afterwards
    int lastPortBaud; // the rate the port was last opened at
};
void PrintTo(const FailedChangeCase& c, std::ostream* out) {
    *out << c.what;
}

class FailedBaudRateChange : public BaudRateChange,
                             public ::testing::WithParamInterface<FailedChangeCase> {};

TEST_P(FailedBaudRateChange, ShowsTimeoutAndNoSuccess) {
    const FailedChangeCase& c = GetParam();
    link::linkState.times.replyLimit = 0.4;
    c.spoil(this);
    ChangeTo115200();

    EXPECT_EQ(sensor->BaudRate(), c.sensorBaud);
    EXPECT_EQ(opener.serialBauds.last(), c.lastPortBaud);
    EXPECT_TRUE(popups.messageTexts().isEmpty());
    EXPECT_EQ(Text(panel, IF::DispInterfaceStatus), "TIMEOUT");
    EXPECT_EQ(Text(program::panelHandles.datapanel, uir::DATAP::DispStatus), "TIMEOUT");
    EXPECT_TRUE(ui::IsPanelVisible(panel));
    EXPECT_TRUE(Dimmed(panel, IF::ButtonAccept));
    EXPECT_TRUE(Dimmed(panel, IF::ButtonChangeBaudrate));
    EXPECT_FALSE(Dimmed(panel, IF::ButtonTryToConnect));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedBaudRateChange,
    ::testing::Values(FailedChangeCase{"sensor does not take the order",
                                       [](BaudRateChange* test) { test->Deaf(); }, 57600, 57600},
                      FailedChangeCase{
                          "line check fails at the new rate",
                          [](BaudRateChange* test) { test->AddFault("no-reply,order=7"); }, 115200,
                          115200}),
    CaseName<FailedChangeCase>);

TEST_F(BaudRateChange, RefusedChangeKeepsTheLineAtTheOldRate) {
    link::linkState.times.replyLimit = 0.4;
    Deaf();
    const auto opensBefore = opener.serialBauds.size();
    ChangeTo115200();
    ASSERT_EQ(link::transfer.comecho, 0);
    EXPECT_EQ(opener.serialBauds.size(), opensBefore); // the port was not reopened
    EXPECT_EQ(link::linkState.baudrate, 3);

    // The line stays open: once the sensor listens again, an upload works on it.
    sensor->SetSilentAfterFrames(-1);
    Click(program::panelHandles.mainpanel, uir::MAINP::ButtonGet);
    EXPECT_EQ(link::transfer.comecho, 1);
    EXPECT_EQ(sensor->BaudRate(), 57600);
}

} // namespace
