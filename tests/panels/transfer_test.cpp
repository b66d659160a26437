// The parameter panel and teach table as the working copy of the parameter set, how a
// received set is shown, and what the link reports on the panels.

#include "tests/programfixture.h"

#include "panels/paneltransfer.h"
#include "panels/parapanelmodes.h"
#include "panels/scopeband.h"

namespace {

using namespace programtest;
using P = params::SensorParameters;

// Ties a control to the variable it stands for, so that one loop can test the whole set in both
// directions. A new parameter needs only a new line in the table below.
struct ParamCase {
    int control;
    // A pointer to a member, applied as vars.*c.field, picks the variable without naming it in the
    // loops.
    uint16_t P::*field;
    uint16_t value; // differs from the panel file's default and from every other value
};

// Block order, each with a value its control can hold.
const ParamCase paramCases[] = {
    {uir::PARAP::SlidePower, &P::power, 810},
    {uir::PARAP::EditPmode, &P::pmod, 1},
    {uir::PARAP::EditAverage, &P::average, 33},
    {uir::PARAP::Evalmode, &P::evalmode, 1},
    {uir::PARAP::EditHold, &P::hold, 44},
    {uir::PARAP::EditIntlim, &P::intlim, 55},
    {uir::PARAP::EditMaxNo, &P::maxno, 6},
    {uir::PARAP::EditDigitalOutmode, &P::digitalout, 3},
    {uir::PARAP::EditTrigger, &P::trigger, 4},
    {uir::PARAP::ExternTeach, &P::extteach, 0},
    {uir::PARAP::AnaOutBeg, &P::anaoutbeg, 77},
    {uir::PARAP::AnaOutEnd, &P::anaoutend, 888},
    {uir::PARAP::EditBias, &P::bias, 2},
    {uir::PARAP::EditStTrsh, &P::sttrsh, 99},
    {uir::PARAP::ProfileBeg, &P::profilbeg, 12},
    {uir::PARAP::ProfileEnd, &P::profilend, 87},
};

class PanelTransfer : public ProgramTest {
protected:
    // The column stays below 10, so each cell gets its own value and a swapped row or column
    // shows. The half reveals a lost fraction: row 30, column 3 gives 303.5.
    static double CellValue(int row, int column) { return row * 10 + column + 0.5; }
};

// The cases set evaluation mode 1, in which the table works in tenths, so the halves in the cells
// can be held.
TEST_F(PanelTransfer, ValuesGoToThePanelsAndComeBackUnchanged) {
    P& vars = params::sensorParameters;
    for (const ParamCase& c : paramCases) {
        vars.*c.field = c.value;
    }
    for (int r = 0; r < params::anzVec; ++r) {
        for (int k = 0; k < 4; ++k) {
            vars.cttDouble[r][k] = CellValue(r, k);
        }
    }
    panels::SetPanelValues();
    for (const ParamCase& c : paramCases) {
        int shown = -1;
        ui::GetCtrlVal(h().parapanel, c.control, &shown);
        EXPECT_EQ(shown, c.value) << "control " << c.control;
    }
    // Row r of the variables is table row r + 1.
    double cell = 0;
    // MakePoint takes the column first, and both numbers count from 1, so (4, 31) is the last
    // cell, cttDouble[30][3].
    ui::GetTableCellVal(h().ttpanel, uir::TTP::TeachTable, ui::MakePoint(4, 31), &cell);
    EXPECT_EQ(cell, CellValue(30, 3));

    // The variables are reset between the two transfers. Without this the loops below would find
    // the values assigned at the top, even if GetPanelValues read nothing.
    params::ResetParameterState();
    panels::GetPanelValues();
    for (const ParamCase& c : paramCases) {
        EXPECT_EQ(vars.*c.field, c.value) << "control " << c.control;
    }
    for (int r = 0; r < params::anzVec; ++r) {
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(vars.cttDouble[r][k], CellValue(r, k)) << r << "," << k;
        }
    }
}

// Evaluation mode 1 with processing mode 1 is the pair for which InitEval dims the power slide and
// shows the calibrate button. Here the slide must stay enabled and the button hidden, so
// SetPanelValues only fills in values and a caller has to run the adaptation separately.
TEST_F(PanelTransfer, SettingValuesRunsNoAdaptation) {
    params::sensorParameters.evalmode = 1;
    params::sensorParameters.pmod = 1;
    panels::SetPanelValues();
    EXPECT_EQ(Dimmed(h().parapanel, uir::PARAP::SlidePower), 0);
    int visible = -1;
    ui::GetCtrlAttribute(h().mainpanel, uir::MAINP::ButtonCalibrate, ui::attr::Visible, &visible);
    EXPECT_EQ(visible, 0);
}

TEST_F(PanelTransfer, ExternalTeachDecidesTheTriggerList) {
    const int para = h().parapanel;
    // Collects the list entries by index, so the comparisons cover their order as well as which
    // ones are present.
    auto items = [para] {
        QList<int> values;
        int n = 0;
        ui::GetNumListItems(para, uir::PARAP::EditTrigger, &n);
        for (int i = 0; i < n; ++i) {
            int v = -1;
            ui::GetValueFromIndex(para, uir::PARAP::EditTrigger, i, &v);
            values << v;
        }
        return values;
    };
    // Trigger 3 is chosen while the list still offers it. InitExteach must read it into the
    // variable before shortening the list, or the variable would get the 0 that the control falls
    // back to.
    ui::SetCtrlVal(para, uir::PARAP::EditTrigger, 3);
    ui::SetCtrlVal(para, uir::PARAP::ExternTeach, 1);
    panels::InitExteach();
    EXPECT_EQ(items(), QList<int>({0, 1}));
    int trigger = -1;
    ui::GetCtrlVal(para, uir::PARAP::EditTrigger, &trigger);
    EXPECT_EQ(trigger, 0);                          // EXT2 is gone: CONT
    EXPECT_EQ(params::sensorParameters.trigger, 3); // the variable keeps what was read

    ui::SetCtrlVal(para, uir::PARAP::ExternTeach, 0);
    panels::InitExteach();
    panels::InitExteach(); // twice adds nothing twice
    EXPECT_EQ(items(), QList<int>({0, 1, 2, 3, 4, 5}));
}

TEST_F(PanelTransfer, ReceivedSetWithExternalTriggerShowsIt) {
    // External teach was on (only CONT and SELF listed); the set received has it off and
    // trigger EXT3, which must show.
    ui::SetCtrlVal(h().parapanel, uir::PARAP::ExternTeach, 1);
    // This leaves only 0 and 1 in the list, so the trigger 4 received below has no entry to be
    // shown with until the list is rebuilt.
    panels::InitExteach();
    params::sensorParameters.extteach = 0;
    params::sensorParameters.trigger = 4;
    params::sensorParameters.evalmode = 1;
    // The list has to be extended before the trigger is shown. In the other order the control
    // could not take the 4.
    link::Panels().ShowReceivedSet();
    int trigger = -1;
    ui::GetCtrlVal(h().parapanel, uir::PARAP::EditTrigger, &trigger);
    EXPECT_EQ(trigger, 4);
    // and the panels follow the GF evaluation
    int source = -1, visible = -1, precision = -1;
    ui::GetCtrlVal(h().datapanel, uir::DATAP::SelectSource, &source);
    ui::GetCtrlAttribute(h().mainpanel, uir::MAINP::ButtonCalibrate, ui::attr::Visible, &visible);
    // The last cell is read here and the first one in the test of the evaluation modes, so between
    // them both ends of the table are checked for the new precision.
    ui::GetTableCellAttribute(h().ttpanel, uir::TTP::TeachTable, ui::MakePoint(4, 31),
                              ui::attr::CellPrecision, &precision);
    EXPECT_EQ(source, 2);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(precision, 1);
    EXPECT_EQ(Dimmed(h().parapanel, uir::PARAP::EditIntlim), 1);
    EXPECT_EQ(Dimmed(h().parapanel, uir::PARAP::EditBias), 0);
}

TEST_F(PanelTransfer, EvaluationModeAdaptsThePanels) {
    // Power dimming follows pmod alone, as the last two cases show, and the other columns follow
    // evalmode alone. The third case returns to evalmode 0, so whatever GF changed must also be
    // undone.
    const struct {
        int evalmode;
        int pmod;
        int source, calibrate, precision, intlimDimmed, biasDimmed, powerDimmed;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 1, 0},
        {1, 1, 2, 1, 1, 1, 0, 1},
        {0, 1, 0, 0, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        // Evaluation mode and processing mode appear as two digits in the trace, so 11 means both
        // are 1.
        SCOPED_TRACE(c.evalmode * 10 + c.pmod);
        ui::SetCtrlVal(h().parapanel, uir::PARAP::Evalmode, c.evalmode);
        ui::SetCtrlVal(h().parapanel, uir::PARAP::EditPmode, c.pmod);
        panels::InitEval();
        int source = -1, calibrate = -1, precision = -1;
        ui::GetCtrlVal(h().datapanel, uir::DATAP::SelectSource, &source);
        ui::GetCtrlAttribute(h().mainpanel, uir::MAINP::ButtonCalibrate, ui::attr::Visible,
                             &calibrate);
        ui::GetTableCellAttribute(h().ttpanel, uir::TTP::TeachTable, ui::MakePoint(1, 1),
                                  ui::attr::CellPrecision, &precision);
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(calibrate, c.calibrate);
        EXPECT_EQ(precision, c.precision);
        EXPECT_EQ(Dimmed(h().parapanel, uir::PARAP::EditIntlim), c.intlimDimmed);
        EXPECT_EQ(Dimmed(h().parapanel, uir::PARAP::EditBias), c.biasDimmed);
        EXPECT_EQ(Dimmed(h().parapanel, uir::PARAP::SlidePower), c.powerDimmed);
    }
}

TEST_F(PanelTransfer, StatusGoesToBothDisplays) {
    link::Panels().ShowStatus(QStringLiteral("TRY"));
    QString scope, interface;
    ui::GetCtrlVal(h().datapanel, uir::DATAP::DispStatus, &scope);
    ui::GetCtrlVal(h().interfacepanel, uir::INTERFACEP::DispInterfaceStatus, &interface);
    EXPECT_EQ(scope, "TRY");
    EXPECT_EQ(interface, "TRY");
    // The second text goes to the interface panel alone. The scope must still show TRY, which
    // proves that the two displays are written separately.
    link::Panels().ShowInterfaceStatus(QStringLiteral("Success!"));
    ui::GetCtrlVal(h().datapanel, uir::DATAP::DispStatus, &scope);
    ui::GetCtrlVal(h().interfacepanel, uir::INTERFACEP::DispInterfaceStatus, &interface);
    EXPECT_EQ(scope, "TRY");
    EXPECT_EQ(interface, "Success!");
}

// The tolerance band of the scope from one teach-table row {a1, b1, a2, b2}.
TEST(ScopeBand, EachSignalItsColumnsAndLimits) {
    // The fraction is dropped after adding or subtracting the tolerance: 500.7 + 20.6 = 521.3
    // gives 521, whereas cutting both numbers first would give 520. The limits apply to the
    // result, so 990 + 30 ends at 1000 and 10 - 30 at 0.
    const struct {
        int source;
        // Sources 0 and 2 use the first pair of numbers, source 1 the second. The 999s in an INT
        // row would show if the wrong pair were taken, and the rows for sources 3 and -1 hold
        // usable numbers so that their zero band cannot come from the data.
        double row[4];
        double upper, lower;
    } cases[] = {
        {0, {500.7, 20.6, 0, 0}, 521, 480},     // fraction dropped toward zero
        {0, {990, 30, 0, 0}, 1000, 960},        // NORM at most 1000
        {0, {10, 30, 0, 0}, 40, 0},             // never below 0
        {1, {999, 999, 4000, 200}, 4095, 3800}, // INT columns 3 and 4, at most 4095
        {1, {0, 0, 100.9, 0.5}, 101, 100},
        {2, {95.5, 2.25, 0, 0}, 97.75, 93.25}, // GF keeps its fraction
        {2, {3000, 500, 0, 0}, 3500, 2500},    // no upper limit
        {2, {1.0, 2.5, 0, 0}, 3.5, 0.0},
        {3, {500, 20, 4000, 200}, 0, 0}, // RAW has no band
        {-1, {500, 20, 4000, 200}, 0, 0},
    };
    for (const auto& c : cases) {
        const panels::Band band = panels::ScopeBand(c.source, c.row);
        // The GF limits are computed with fractions, so the comparison allows for the last bits of
        // a double.
        EXPECT_DOUBLE_EQ(band.upper, c.upper) << c.source << " " << c.row[0];
        EXPECT_DOUBLE_EQ(band.lower, c.lower) << c.source << " " << c.row[0];
    }
}

} // namespace
