#pragma once

// The program's panels with the calibration as start-up leaves them, a simulated sensor
// behind an in-process line, a settings directory of its own and short settling times.

#include "calibration/calibstate.h"
#include "calibration/gridpanel.h"
#include "tests/programfixture.h"
#include "ui/dispatch.h"

#include <QTemporaryDir>

namespace calibtest {

class CalibPanelTest : public programtest::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        calibration::ResetCalibrationState();
        calibration::calibrationState.times = {0.02, 0.01, 0.02};
        ASSERT_TRUE(dir.isValid());
        program::SetProgramPaths(dir.path());
    }
    void TearDown() override {
        ProgramTest::TearDown();
        calibration::ResetCalibrationState();
    }

    // An operator's commit of a control (control 0: the panel), handled at once.
    static void Post(int panel, int control, int event) {
        ui::PostEvents(panel, control, {{event}}, event == ui::EVENT_COMMIT);
        Flush();
    }
    static void Commit(int panel, int control) { Post(panel, control, ui::EVENT_COMMIT); }

    static int Colour(int panel, int control) {
        int colour = -1;
        ui::GetCtrlAttribute(panel, control, ui::attr::CmdButtonColor, &colour);
        return colour;
    }
    static int PlotCount() {
        int count = -1;
        ui::GetNumGraphPlots(h().calibpanel3, uir::CALIBP3::GraphCalibBuf, &count);
        return count;
    }
    static void SetCell(int row, int column, double value) {
        ui::SetTableCellVal(h().calibpanel2, uir::CALIBP2::GridMeasuredValues,
                            ui::MakePoint(column, row), value);
    }
    static double Cell(int row, int column) {
        double value = 0.0;
        ui::GetTableCellVal(h().calibpanel2, uir::CALIBP2::GridMeasuredValues,
                            ui::MakePoint(column, row), &value);
        return value;
    }
    // The calibration to another system, entered and agreed to.
    void EnterOtherSystem() {
        Commit(h().mainpanel, uir::MAINP::ButtonCalibrate);
        popups.QueueConfirm(1);
        Commit(h().calibpanel1, uir::CALIBP1::ButtonCalibToOtherSystem);
        popups.clear();
        sensor->Log().Clear();
    }

    QTemporaryDir dir;
};

} // namespace calibtest
