// The operator's main paths from the buttons to the sensor's memory, over TCP and a
// pseudo-terminal: a taught row sent into the sensor's RAM, a set sent to and read back
// from its EEPROM, and the operator's set kept through a reference calibration in which
// CALIBRATE is pressed again.

#include "program/panelhandles.h"
#include "calibration/calibstate.h"
#include "link/frame.h"
#include "link/serialports.h"
#include "sim/memory.h"
#include "sim/model.h"
#include "tests/ifpanel/startedprogram.h"
#include "ui/eventwait.h"
#include "ui/userint.h"

#include <QTimer>

namespace {

using namespace iftest;
namespace M = uir::MAINP;
namespace P = uir::PARAP;
namespace T = uir::TTP;

class OperatorPaths : public StartedProgramTest, public ::testing::WithParamInterface<SimLine> {
protected:
    // The sensor, its RAM set as given, and the program started against it.
    void Start(const std::function<void(sim::SensorMemory&)>& ram = {}) {
        ASSERT_NO_FATAL_FAILURE(StartSensorWithSettings(GetParam()));
        if (ram) {
            ram(sensor->Model().ram);
        }
        StartProgram();
        ASSERT_EQ(Text(program::panelHandles.datapanel, uir::DATAP::DispStatus).left(5), "PELKO");
    }
    int Orders(int order) const {
        return static_cast<int>(sensor->Log().RequestOrders().count(order));
    }
    static int Main() { return program::panelHandles.mainpanel; }
    static int Para() { return program::panelHandles.parapanel; }
};

TEST_P(OperatorPaths, ATaughtRowReachesTheSensorsRam) {
    ASSERT_NO_FATAL_FAILURE(Start());
    sensor->PinDataWord(sim::DATA_NORM, 652);
    sensor->PinDataWord(sim::DATA_INT, 1800);
    RunLiveFrames(1);
    const int tt = program::panelHandles.ttpanel;
    Click(Main(), M::ButtonTeachTable);
    Type(tt, T::EditNo, QStringLiteral("4"));
    Click(tt, T::ButtonTeachDataTo);
    Click(Main(), M::ButtonSend);

    const sim::SensorMemory& ram = sensor->Model().ram;
    const int row = 4 * sim::ROW_VALUES;
    EXPECT_EQ(ram.teach[row + 0], 652);
    EXPECT_EQ(ram.teach[row + 1], 25); // N TOL
    EXPECT_EQ(ram.teach[row + 2], 1800);
    EXPECT_EQ(ram.teach[row + 3], 100); // I TOL with PMODE STAT
    EXPECT_EQ(Orders(link::ORD_SAVEEEPROM), 0) << "RAM chosen: the EEPROM is left alone";
}

TEST_P(OperatorPaths, EepromChosenSendAndGetGoThroughTheEeprom) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(Main(), M::SelectEEPROM);
    ASSERT_EQ(Value(Main(), M::SelectEEPROM), 1);
    Type(Para(), P::EditHold, QStringLiteral("77"));
    Click(Main(), M::ButtonSend);
    EXPECT_EQ(sensor->Model().eeprom.para[sim::PARA_HOLD], 77);
    EXPECT_EQ(Orders(link::ORD_SAVEEEPROM), 1);

    // The RAM and the EEPROM now differ: GET brings the EEPROM's set.
    sensor->Model().eeprom.para[sim::PARA_HOLD] = 55;
    sensor->Model().ram.para[sim::PARA_HOLD] = 66;
    Click(Main(), M::ButtonGet);
    EXPECT_EQ(Value(Para(), P::EditHold), 55);
    EXPECT_EQ(Orders(link::ORD_LOADEEPROM), 1);
}

// CALIBRATE pressed while the power search runs saves nothing: the panels show the
// search's settings then, and the restore at the end would otherwise put those into the
// sensor for good.
TEST_P(OperatorPaths, CalibratePressedDuringThePowerSearchKeepsTheOperatorsSet) {
    ASSERT_NO_FATAL_FAILURE(Start([](sim::SensorMemory& ram) {
        ram.para[sim::PARA_EVALMODE] = 1; // GF: CALIBRATE is on show
        ram.para[sim::PARA_PMOD] = 1;
        ram.para[sim::PARA_AVERAGE] = 64;
        ram.para[sim::PARA_TRIGGER] = sim::TRIG_SELF;
    }));
    calibration::calibrationState.times = {0.02, 0.01, 0.02};
    Click(Main(), M::ButtonCalibrate);
    sensor->Log().Clear();

    int pressed = 0;
    int paraPanelDimmed = -1;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (pressed == 0 && Orders(link::ORD_GETDATA) >= 2) {
            ui::GetPanelAttribute(Para(), ui::attr::Dimmed, &paraPanelDimmed);
            Click(Main(), M::ButtonCalibrate);
            ++pressed;
        }
    });
    presser.start(5);
    popups.QueueConfirm(1);                                               // START CALIBRATION!
    Click(program::panelHandles.calibpanel1,
          uir::CALIBP1::ButtonStartCalib); // the search runs in here
    presser.stop();

    ASSERT_EQ(pressed, 1);
    EXPECT_EQ(paraPanelDimmed, 1) << "the operator's set is out of reach during the search";
    ASSERT_EQ(Orders(link::ORD_CALIBREF), 1) << "the calibration went through";
    const sim::SensorMemory& ram = sensor->Model().ram;
    EXPECT_EQ(ram.para[sim::PARA_PMOD], 1);
    EXPECT_EQ(ram.para[sim::PARA_AVERAGE], 64);
    EXPECT_EQ(ram.para[sim::PARA_EVALMODE], 1);
    EXPECT_EQ(ram.para[sim::PARA_TRIGGER], sim::TRIG_SELF);
    EXPECT_EQ(Value(Para(), P::EditPmode), 1);
    EXPECT_EQ(Value(Para(), P::EditAverage), 64);
    EXPECT_EQ(Value(Para(), P::EditTrigger), sim::TRIG_SELF);
    int dimmedAfter = -1;
    ui::GetPanelAttribute(Para(), ui::attr::Dimmed, &dimmedAfter);
    EXPECT_EQ(dimmedAfter, 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, OperatorPaths, ::testing::Values(SimLine::Tcp, SimLine::Pty),
                         SimLineName);

} // namespace
