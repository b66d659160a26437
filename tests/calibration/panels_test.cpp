// The calibration panels on the program's panel file: entering the calibration, the start
// button, the grid and its file, the send button and the axis-scaling dialog.

#include "tests/calibration/calibfixture.h"
#include "tests/calibration/calibtexts.h"
#include "tests/frames.h"

#include "calibration/calibtable.h"
#include "calibration/refcalib.h"
#include "link/frame.h"
#include "sim/faults.h"
#include "sim/memory.h"
#include "sim/model.h"

#include <QFile>
#include <QTimer>

#include <algorithm>

namespace {

using namespace calibtest;
using calibration::calibrationState;

// What Colour returns is compared with these two values: red while a calibration or a transfer is
// still running, lightGrey once its button has finished.
constexpr int red = 0xFF0000;
constexpr int lightGrey = 0xE0E0E0;

// The settings are put into the controls directly, and a single press of the calibrate button must
// then copy all four into calibrationState and swap the parameter panel for the first calibration
// panel. The second and third calibration panels stay hidden, since they belong to the comparison
// with another system.
TEST_F(CalibPanelTest, CalibrateButtonKeepsTheOperatorsSettingsAndShowsTheCalibration) {
    const int para = h().parapanel;
    ui::SetCtrlVal(para, uir::PARAP::EditPmode, 1);
    ui::SetCtrlVal(para, uir::PARAP::EditAverage, 64);
    ui::SetCtrlVal(para, uir::PARAP::Evalmode, 1);
    ui::SetCtrlVal(para, uir::PARAP::EditTrigger, 1);
    // Set to 1 beforehand so that the 0 expected below can only come from the button: entering the
    // calibration withdraws an earlier success.
    calibrationState.calibok = 1;
    Commit(h().mainpanel, uir::MAINP::ButtonCalibrate);

    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
    // without them the commas inside would split the lists into further macro arguments.
    EXPECT_EQ((QList<int>{calibrationState.pmodold, calibrationState.averageold,
                          calibrationState.evalmodeold, calibrationState.triggerold}),
              (QList<int>{1, 64, 1, 1}));
    EXPECT_EQ(calibrationState.calibok, 0);
    EXPECT_TRUE(ui::IsPanelVisible(h().calibpanel1));
    EXPECT_FALSE(ui::IsPanelVisible(h().parapanel));
    EXPECT_FALSE(ui::IsPanelVisible(h().calibpanel2));
    EXPECT_FALSE(ui::IsPanelVisible(h().calibpanel3));
    EXPECT_EQ(Colour(h().mainpanel, uir::MAINP::ButtonCalibrate), panels::activeSwitchColour);
}

// The whole calibration runs inside one Commit, so the state during the run cannot be read after
// it returns. The popup callback takes it instead, while the message is up and the button has not
// yet been set back.
TEST_F(CalibPanelTest, StartButtonIsRedAndTheTransferButtonsDimmedWhileItRuns) {
    Connect();
    Commit(h().mainpanel, uir::MAINP::ButtonCalibrate);
    // The answer has to be queued before the press, because the question comes up inside the
    // Commit and there is no chance to answer it afterwards.
    popups.QueueConfirm(1);
    // Both start at -1, which is neither a colour nor a dimmed state expected here, so a callback
    // that never ran fails the checks. Each popup overwrites the values, so those left come from
    // the last one, the success message.
    int colourMeanwhile = -1;
    int sendDimmedMeanwhile = -1;
    popups.onShow = [&](const ui::ScriptedPopups::Shown&) {
        colourMeanwhile = Colour(h().calibpanel1, uir::CALIBP1::ButtonStartCalib);
        sendDimmedMeanwhile = Dimmed(h().mainpanel, uir::MAINP::ButtonSend);
    };
    Commit(h().calibpanel1, uir::CALIBP1::ButtonStartCalib);

    // An ASSERT, since back() below must not be called on an empty list. It also stops the test
    // early when the search failed, where the power and channel checks would say nothing more.
    ASSERT_EQ(popups.messageTexts(),
              QList<QString>{QString::fromLatin1(calibtest::calibrationSuccessfulText)});
    EXPECT_EQ(popups.shown().back().title, "ATTENTION!");
    EXPECT_EQ(colourMeanwhile, red);
    EXPECT_EQ(sendDimmedMeanwhile, 1);
    EXPECT_EQ(Colour(h().calibpanel1, uir::CALIBP1::ButtonStartCalib), lightGrey);
    EXPECT_EQ(Dimmed(h().mainpanel, uir::MAINP::ButtonSend), 0);
    // The power found on both panels, the final readings in the scope, the last step shown.
    int power = 0;
    ui::GetCtrlVal(h().calibpanel1, uir::CALIBP1::SlideRefPower, &power);
    // The expected numbers belong together: at power 751 CH_DIR reads 5 x 751 = 3755 and CH_REF 4
    // x 751 = 3004. A change to the simulated sensor or to the search that moves the power moves
    // both readings and the progress text with it.
    EXPECT_EQ(power, 751);
    int paraPower = 0;
    ui::GetCtrlVal(h().parapanel, uir::PARAP::SlidePower, &paraPower);
    EXPECT_EQ(paraPower, 751);
    // Each channel's display and its bar show the final measurement alike.
    EXPECT_EQ(Value(h().datapanel, uir::DATAP::DispChDir), 3755);
    EXPECT_EQ(Value(h().datapanel, uir::DATAP::BarChDir), 3755);
    EXPECT_EQ(Value(h().datapanel, uir::DATAP::DispChRef), 3004);
    EXPECT_EQ(Value(h().datapanel, uir::DATAP::BarChRef), 3004);
    QString progress;
    ui::GetCtrlVal(h().calibpanel1, uir::CALIBP1::DispCalibProgress, &progress);
    EXPECT_EQ(progress, "Final measurement at power 751: CH_DIR 3755, CH_REF 3004");
    // The reference order closes the exchange, so every parameter frame, the restoring one
    // included, has to go out before it.
    EXPECT_EQ(sensor->Log().RequestOrders().last(), link::ORD_CALIBREF);
}

// The button is pressed twice, first answered with 0 and then with 1. The refusal must leave the
// panel and the sensor alone; the consent sends exactly one parameter frame and changes the
// panels.
TEST_F(CalibPanelTest, OtherSystemAsksFirstThenSendsTheComparisonSettings) {
    Connect();
    Commit(h().mainpanel, uir::MAINP::ButtonCalibrate);
    // Marked good beforehand, to show at the end that going over to the comparison discards the
    // result of an earlier grid calculation.
    calibrationState.gridok = 1;
    popups.QueueConfirm(0);
    Commit(h().calibpanel1, uir::CALIBP1::ButtonCalibToOtherSystem);
    EXPECT_TRUE(ui::IsPanelVisible(h().calibpanel1));
    EXPECT_TRUE(sensor->Log().RequestOrders().isEmpty());
    // value(0) yields a default entry when nothing was shown, so a missing question fails this
    // check instead of reading outside the list.
    EXPECT_EQ(popups.shown().value(0).text, "Was CALIBRATION WITH REF=100 OK?");

    popups.QueueConfirm(1);
    Commit(h().calibpanel1, uir::CALIBP1::ButtonCalibToOtherSystem);
    EXPECT_FALSE(ui::IsPanelVisible(h().calibpanel1));
    EXPECT_TRUE(ui::IsPanelVisible(h().calibpanel2));
    EXPECT_TRUE(ui::IsPanelVisible(h().calibpanel3));
    // Exactly one request in the whole log: the earlier refusal added nothing, and the consent
    // sends the settings once.
    EXPECT_EQ(sensor->Log().RequestOrders(), QList<int>{link::ORD_SENDPARA});
    int pmod = -1;
    ui::GetCtrlVal(h().parapanel, uir::PARAP::EditPmode, &pmod);
    EXPECT_EQ(pmod, 1);
    EXPECT_EQ(calibrationState.gridok, 0);
}

// What is dimmed or shown follows the settings on view whenever a calibration changes them:
// the comparison settings (DYN, AVERAGE 4096, GF, CONT) after an operator's set in SELF,
// and the operator told on the panel what the sensor now has.
TEST_F(CalibPanelTest, PanelsFollowTheComparisonSettingsAndTheOperatorIsTold) {
    Connect();
    const int para = h().parapanel;
    Choose(para, uir::PARAP::Evalmode, 1);
    Choose(para, uir::PARAP::EditTrigger, 1); // SELF
    // The starting point is asserted because the checks after the switch expect the opposite,
    // averaging usable and the monitor button hidden. Without it they could pass on panels that
    // had never followed the trigger.
    ASSERT_EQ(Dimmed(para, uir::PARAP::EditAverage), 1);
    ASSERT_EQ(Visible(h().mainpanel, uir::MAINP::ButtonMonitor), 1);
    Commit(h().mainpanel, uir::MAINP::ButtonCalibrate);
    popups.QueueConfirm(1);
    Commit(h().calibpanel1, uir::CALIBP1::ButtonCalibToOtherSystem);
    // Told on the panel, with nothing to press.
    EXPECT_EQ(Text(h().calibpanel3, uir::CALIBP3::DispComparisonNotice),
              QString::fromLatin1(calibtest::comparisonSettingsText));
    EXPECT_EQ(popups.shown().size(), 1); // the question before it, no more

    // One row for each control that depends on the mode, the evaluation or the trigger, with the
    // attribute that has to follow and its value under the comparison settings. A control that
    // gains such a dependency needs a row here.
    const struct {
        int panel, control, attribute, expected;
    } after[] = {
        {para, uir::PARAP::SlidePower, ui::attr::Dimmed, 1},  // DYN
        {para, uir::PARAP::EditAverage, ui::attr::Dimmed, 0}, // CONT averages
        {para, uir::PARAP::EditStTrsh, ui::attr::Dimmed, 1},
        {para, uir::PARAP::ProfileBeg, ui::attr::Dimmed, 1},
        {para, uir::PARAP::ProfileEnd, ui::attr::Dimmed, 1},
        {para, uir::PARAP::EditIntlim, ui::attr::Dimmed, 1}, // GF
        {h().mainpanel, uir::MAINP::ButtonMonitor, ui::attr::Visible, 0},
        {h().datapanel, uir::DATAP::ButtonProfile, ui::attr::Visible, 0},
        {h().datapanel, uir::DATAP::DispPP, ui::attr::Visible, 0},
        {h().datapanel, uir::DATAP::LedTrig, ui::attr::Visible, 0},
    };
    // The checks are EXPECTs and name the control and attribute, so one run lists every control
    // that did not follow instead of stopping at the first.
    for (const auto& a : after) {
        EXPECT_EQ(Attribute(a.panel, a.control, a.attribute), a.expected)
            << "control " << a.control << ", attribute " << a.attribute;
    }
    QString heading;
    ui::GetTableColumnAttribute(h().ttpanel, uir::TTP::TeachTable, 3, ui::attr::ColumnLabelText,
                                &heading);
    // QString compares a null string equal to an empty one, so this holds whether the heading was
    // never filled or was set to empty text.
    EXPECT_EQ(heading, QString()) << "no PP TOL with trigger CONT";
}

// With EXTERN TEACH on or off and the operator's TRIGGER SELF, every frame of the power
// search and the comparison settings carry TRIGGER CONT (and the operator's EXTERN
// TEACH), the restore carries SELF again, the notice names what was sent, and the scope
// keeps the signal the operator chose.
TEST_F(CalibPanelTest, SearchAndComparisonFramesCarryContWhateverExternTeach) {
    // Both turns use the same program and the same sensor, so each has to set up its own starting
    // state: the operator's settings are chosen again, and the log and the popups emptied, before
    // anything is counted.
    for (int extteach : {0, 1}) {
        SCOPED_TRACE(extteach);
        Connect();
        const int para = h().parapanel;
        Choose(para, uir::PARAP::Evalmode, 1);
        Choose(para, uir::PARAP::EditTrigger, 1); // SELF
        ui::SetCtrlVal(para, uir::PARAP::ExternTeach, extteach);
        Commit(para, uir::PARAP::ExternTeach);
        // Chosen before the calibration starts, as a value that the search and the comparison
        // settings must leave alone; it is read again after each of them.
        Choose(h().datapanel, uir::DATAP::SelectSource, panels::SOURCE_RAW);
        // Setting the controls may itself have sent parameter frames. They must not be among the
        // twelve counted below.
        sensor->Log().Clear();
        popups.clear();

        Commit(h().mainpanel, uir::MAINP::ButtonCalibrate);
        popups.QueueConfirm(1);
        Commit(h().calibpanel1, uir::CALIBP1::ButtonStartCalib);
        ASSERT_EQ(popups.messageTexts(),
                  QList<QString>{QString::fromLatin1(calibtest::calibrationSuccessfulText)});
        QList<std::pair<int, int>> paraFrames; // trigger and external teach of each
        // Requests are read word by word: word 1 holds the order, and in a parameter frame word 10
        // holds the trigger and word 11 the external teach. A change of the frame layout has to be
        // carried over to these indices.
        for (const QByteArray& r : sensor->Log().Requests()) {
            if (Word(r, 1) == link::ORD_SENDPARA) {
                paraFrames.append({Word(r, 10), Word(r, 11)});
            }
        }
        // Ten steps, the final measurement, the restore.
        ASSERT_EQ(paraFrames.size(), 12);
        // Indices 0 to 10 are the ten steps and the final measurement, all with trigger 0 (CONT);
        // index 11, the restore, is checked by last(). The size asserted above keeps the indexing
        // within the list.
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(paraFrames[i], std::make_pair(0, extteach)) << "search frame " << i;
        }
        EXPECT_EQ(paraFrames.last(), std::make_pair(1, extteach)) << "restore";
        EXPECT_EQ(Value(para, uir::PARAP::EditTrigger), 1);
        EXPECT_EQ(Value(para, uir::PARAP::ExternTeach), extteach);
        EXPECT_EQ(Value(h().datapanel, uir::DATAP::SelectSource), panels::SOURCE_RAW);

        // Emptied again so that the comparison settings are the only request left, which lets
        // requests[0] be taken as that frame.
        sensor->Log().Clear();
        popups.QueueConfirm(1);
        Commit(h().calibpanel1, uir::CALIBP1::ButtonCalibToOtherSystem);
        const QList<QByteArray> requests = sensor->Log().Requests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(Word(requests[0], 10), 0) << "comparison settings in CONT";
        EXPECT_EQ(Word(requests[0], 11), extteach);
        const QString notice = Text(h().calibpanel3, uir::CALIBP3::DispComparisonNotice);
        // The full stop matters: with external teach off the notice must end its sentence right
        // after CONT, and the longer wording, which goes on with a comma, does not contain
        // "TRIGGER CONT." and so cannot pass for it.
        EXPECT_TRUE(notice.contains(extteach == 1 ? "TRIGGER CONT, EXTERN TEACH ON."
                                                  : "TRIGGER CONT."))
            << notice.toStdString();
        EXPECT_EQ(Value(h().datapanel, uir::DATAP::SelectSource), panels::SOURCE_RAW);
        EXPECT_EQ(popups.shown().size(), 3); // the two questions and the success, no notice
        // Back to the parameter panel, so that the second turn enters the calibration from the
        // same place as the first.
        Commit(h().mainpanel, uir::MAINP::ButtonPara);
    }
}

// The power search shows its own settings (CONT: averaging usable) and its restore the
// operator's set again (SELF: averaging dimmed, ST TRSH usable), each with the panels
// adapted to it.
TEST_F(CalibPanelTest, PanelsFollowTheSearchSettingsAndThenTheOperatorsSet) {
    Connect();
    const int para = h().parapanel;
    Choose(para, uir::PARAP::Evalmode, 1);
    Choose(para, uir::PARAP::EditTrigger, 1); // SELF
    Commit(h().mainpanel, uir::MAINP::ButtonCalibrate);
    // Stays at -1 until the sample is taken, which serves two ends: the timer callback knows that
    // it has not sampled yet, and a search in which it never sampled fails the check for 0.
    int averageDimmedInTheSearch = -1;
    QTimer watch;
    // The callback runs from the event processing inside the search. It holds the local by
    // reference, which is sound because the timer is declared after that variable and so destroyed
    // before it.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The first data request shows that the settings of the first step have already gone out.
        // Only the first matching tick samples; a later one could fall after the restore, when
        // averaging is dimmed again, and overwrite the 0 with a 1.
        if (averageDimmedInTheSearch < 0 &&
            sensor->Log().RequestOrders().count(link::ORD_GETDATA) >= 1) {
            averageDimmedInTheSearch = Dimmed(para, uir::PARAP::EditAverage);
        }
    });
    watch.start(2);
    popups.QueueConfirm(1);
    Commit(h().calibpanel1, uir::CALIBP1::ButtonStartCalib); // the search runs in here
    watch.stop();
    ASSERT_EQ(popups.messageTexts(),
              QList<QString>{QString::fromLatin1(calibtest::calibrationSuccessfulText)});
    EXPECT_EQ(averageDimmedInTheSearch, 0);
    EXPECT_EQ(Value(para, uir::PARAP::EditTrigger), 1);
    EXPECT_EQ(Dimmed(para, uir::PARAP::EditAverage), 1);
    EXPECT_EQ(Dimmed(para, uir::PARAP::EditStTrsh), 0);
    EXPECT_EQ(Visible(h().mainpanel, uir::MAINP::ButtonMonitor), 1);
}

// Calculated while GO runs, the success message says the data can be saved once the data
// transfer is stopped: SEND CALIB DATA is dimmed until STOP. Stopped, it says no more.
TEST_F(CalibPanelTest, CalculatingDuringGoSaysSavingWaitsForStop) {
    Connect();
    EnterOtherSystem();
    const QString success = QStringLiteral(
        "Calculation successful. \nCalibration data can be saved to EEPROM of sensor.");
    QString during;
    int sendDimmed = -1;
    {
        // GO keeps the Commit below busy, so the calculation has to be pressed from within it. The
        // callable returns false as long as it is too early and true once its work is done.
        const programtest::WhileBusy calculate([&] {
            // Waiting for the second data request makes sure that the transfer is really going
            // round and has got past its first reading.
            if (sensor->Log().RequestOrders().count(link::ORD_GETDATA) < 2) {
                return false;
            }
            sendDimmed = Dimmed(h().calibpanel3, uir::CALIBP3::ButtonSendCalibData);
            // Emptied right before the press, so that the first message text is the one from this
            // calculation.
            popups.clear();
            Commit(h().calibpanel2, uir::CALIBP2::ButtonCalcCalibData);
            during = popups.messageTexts().value(0);
            // This is what lets the Commit of GO return; without it the transfer would go on and
            // the test would not reach its checks.
            link::transfer.poll = 0; // STOP
            return true;
        });
        Commit(h().mainpanel, uir::MAINP::ButtonGo);
    }
    EXPECT_EQ(sendDimmed, 1);
    EXPECT_EQ(during, success + QString::fromLatin1(calibration::textSendAfterStop));
    EXPECT_TRUE(during.startsWith(success));

    popups.clear();
    // The same grid is calculated again with the transfer stopped. Only the transfer differs, so
    // the missing addition is due to it and not to the data.
    Commit(h().calibpanel2, uir::CALIBP2::ButtonCalcCalibData);
    EXPECT_EQ(popups.messageTexts(), QList<QString>{success});
}

// A good calculation comes first, to leave a table, two plots and a raised gridok behind. Each
// wrong grid after it must lower gridok, mark the faulty cells and leave the table and the plots
// as they were.
TEST_F(CalibPanelTest, CalculationDrawsTheTableAndAWrongGridKeepsTheLastOne) {
    EnterOtherSystem();
    SetCell(2, 1, 100.0);
    SetCell(2, 2, 110.0);
    Commit(h().calibpanel2, uir::CALIBP2::ButtonCalcCalibData);
    EXPECT_EQ(popups.messageTexts(),
              QList<QString>{"Calculation successful. \nCalibration data can be saved to EEPROM of "
                             "sensor."});
    EXPECT_EQ(calibrationState.gridok, 1);
    EXPECT_EQ(PlotCount(), 2);
    EXPECT_EQ(calibrationState.biasBuf[2000], 2094);

    // Each row spoils one grid row and gives the selection expected as top, left, height and
    // width. A cell of -1 counts as empty, so -1 beside 30 is a half row and selects both columns,
    // whereas -0.5 is a number out of range and selects only its own cell. In row 50 the last
    // fixed pair is broken.
    const struct {
        int row;
        double c1;
        double c2;
        ui::Rect selected;
    } wrong[] = {
        {7, -1.0, 30.0, ui::MakeRect(7, 1, 1, 2)},     // half row: the whole row
        {9, -0.5, 30.0, ui::MakeRect(9, 1, 1, 1)},     // index below the table: the cell
        {9, 2000.5, 30.0, ui::MakeRect(9, 1, 1, 1)},   // above it
        {50, 2000.0, -1.0, ui::MakeRect(50, 2, 1, 1)}, // anchor
    };
    for (const auto& w : wrong) {
        popups.clear();
        // The cells are kept and put back at the end of the turn, so that the grid holds one fault
        // at a time. A fault left behind could be reported in place of the next one.
        const double c1 = Cell(w.row, 1);
        const double c2 = Cell(w.row, 2);
        SetCell(w.row, 1, w.c1);
        SetCell(w.row, 2, w.c2);
        Commit(h().calibpanel2, uir::CALIBP2::ButtonCalcCalibData);
        EXPECT_EQ(popups.shown().size(), 1) << w.row;
        EXPECT_EQ(popups.shown().value(0).title, "ATTENTION!");
        EXPECT_EQ(calibrationState.gridok, 0);
        ui::Rect selection;
        ui::GetTableSelection(h().calibpanel2, uir::CALIBP2::GridMeasuredValues, &selection);
        EXPECT_EQ(
            (QList<int>{selection.top, selection.left, selection.height, selection.width}),
            (QList<int>{w.selected.top, w.selected.left, w.selected.height, w.selected.width}))
            << w.row;
        // Neither the plots nor the buffer may change: a refused grid leaves the last good result
        // on view and in memory, while gridok says that it no longer matches the grid.
        EXPECT_EQ(PlotCount(), 2);
        EXPECT_EQ(calibrationState.biasBuf[2000], 2094);
        SetCell(w.row, 1, c1);
        SetCell(w.row, 2, c2);
    }
}

// The value is placed in measuredData directly, so no sensor is needed. Three refused cells are
// tried first and checked to be unchanged, then one permitted cell takes the value.
TEST_F(CalibPanelTest, AssignWritesGfRawOnlyIntoTheMeasuredCellsOfColumnPelko) {
    EnterOtherSystem();
    params::measuredData.dataGfRawDouble = 123.4;
    const int grid = uir::CALIBP2::GridMeasuredValues;
    // MakePoint takes the column first and then the row, the other way round from Cell and
    // SetCell. These are the two fixed cells of column 1, in rows 1 and 50, and a cell of column 2
    // in row 5.
    const ui::Point refused[] = {ui::MakePoint(1, 1), ui::MakePoint(1, 50), ui::MakePoint(2, 5)};
    for (ui::Point cell : refused) {
        popups.clear();
        ui::SetActiveTableCell(h().calibpanel2, grid, cell);
        Commit(h().calibpanel2, uir::CALIBP2::ButtonAssignCal2);
        EXPECT_EQ(popups.messageTexts(),
                  QList<QString>{"Wrong cell selected! \r\nOnly cells in columne PELKO can be "
                                 "selected! \r\nCell 0 and cell 2000.0 can not be changed! "});
        EXPECT_EQ(popups.shown().value(0).title, "INFO!");
    }
    // Both hold what they held before the refusals: the fixed 0 in the first row, and -1 for empty
    // in the second column.
    EXPECT_EQ(Cell(1, 1), 0.0);
    EXPECT_EQ(Cell(5, 2), -1.0);
    popups.clear();
    ui::SetActiveTableCell(h().calibpanel2, grid, ui::MakePoint(1, 5));
    Commit(h().calibpanel2, uir::CALIBP2::ButtonAssignCal2);
    EXPECT_TRUE(popups.shown().isEmpty());
    // The point (1, 5) is row 5, column 1, hence Cell(5, 1).
    EXPECT_EQ(Cell(5, 1), 123.4);
}

// GF RAW from a frame with a channel at its limit goes into the row as asked, and the
// operator is told that it is no true measurement.
TEST_F(CalibPanelTest, AssigningAGfRawOfAnOverdrivenChannelSaysSo) {
    EnterOtherSystem();
    const int grid = uir::CALIBP2::GridMeasuredValues;
    const struct {
        uint16_t chDir, chDif;
        bool told;
    } frames[] = {{4095, 900, true}, {4094, 4095, true}, {4094, 900, false}};
    int row = 3;
    for (const auto& f : frames) {
        SCOPED_TRACE(row);
        params::measuredData.dataChDir = f.chDir;
        params::measuredData.dataChDif = f.chDif;
        params::measuredData.dataGfRawDouble = 180.5;
        popups.clear();
        ui::SetActiveTableCell(h().calibpanel2, grid, ui::MakePoint(1, row));
        Commit(h().calibpanel2, uir::CALIBP2::ButtonAssignCal2);
        // Checked for all three frames alike: the message only informs, and the value is written
        // whether or not it appears.
        EXPECT_EQ(Cell(row, 1), 180.5);
        // An ASSERT, because first() below needs an entry in the list.
        ASSERT_EQ(popups.shown().size(), f.told ? 1 : 0);
        if (f.told) {
            EXPECT_EQ(popups.shown().first().title, "ATTENTION!");
            const QString text = popups.shown().first().text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("GF RAW 180.5 assigned to row %1 comes from "
                                                       "a frame in which %2 was at its limit")
                                            .arg(row)
                                            .arg(f.chDir == 4095 ? "CH_DIR" : "CH_DIF")))
                << text.toStdString();
        }
        // Each frame gets a row of its own, 3, 4 and 5. The value is the same every time, so in a
        // reused row a missing assignment would go unnoticed.
        ++row;
    }
}

// A grid is saved, reset and loaded back. After that, files that are too short or absent, and a
// cancelled dialog, are each held against the same saved grid.
TEST_F(CalibPanelTest, GridFileRoundTripAndBadFilesLeaveTheGrid) {
    EnterOtherSystem();
    // Neither 123.45 nor 0.29 has an exact binary form, so the grids are equal after loading only
    // if the text in the file reads back to the same number.
    SetCell(3, 1, 123.45);
    SetCell(3, 2, 0.29);
    const QString path = dir.filePath("CalibData.cfg");
    popups.QueueFile(ui::FILE_SELECT_NEW, path);
    Commit(h().calibpanel2, uir::CALIBP2::ButtonSaveFileToDisk);
    EXPECT_EQ(popups.shown().value(0).text, "CalibData.cfg");
    EXPECT_EQ(program::programPaths.calibFileName, path);
    // Loading and saving ask alike: the title names the file kind, the filter its extension.
    const auto expectGridDialog = [&](const char* what) {
        // An ASSERT inside a lambda leaves only the lambda, so the test goes on after a failure
        // here. The popups are emptied at the end, which lets the next call again expect exactly
        // one request.
        ASSERT_EQ(popups.fileRequests().size(), 1) << what;
        const ui::FileSelectRequest& r = popups.fileRequests().first();
        EXPECT_EQ(r.title, "CalibData") << what;
        EXPECT_EQ(r.filter, "*.cfg") << what;
        EXPECT_EQ(r.defaultName, "CalibData.cfg") << what;
        EXPECT_TRUE(r.allowCancel && r.allowMakeDirectory) << what;
        EXPECT_FALSE(r.restrictDirectory || r.restrictExtension) << what;
        popups.clear();
    };
    expectGridDialog("saving");
    const calibration::Grid saved = calibration::ReadGrid();

    // The reset in between is what makes the round trip count: without it the grid would still
    // hold the saved values even if loading did nothing.
    Commit(h().calibpanel2, uir::CALIBP2::ButtonResetCalibTable);
    EXPECT_EQ(calibration::ReadGrid(), calibration::DefaultGrid());
    popups.QueueFile(ui::FILE_SELECT_EXISTING, path);
    Commit(h().calibpanel2, uir::CALIBP2::ButtonGetFileFromDisk);
    expectGridDialog("loading");
    EXPECT_EQ(calibration::ReadGrid(), saved);
    // A row that was never filled comes back as -1, so the file carries the empty cells too.
    EXPECT_EQ(Cell(4, 1), -1.0);

    QFile shortFile(dir.filePath("short.cfg"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write("0\n0\n2000\n2000\n");
    // Closing writes out what QFile still buffers; the program opens the file by its name and
    // would otherwise find it without the four numbers.
    shortFile.close();
    const QString bad[] = {shortFile.fileName(), dir.filePath("absent.cfg")};
    for (const QString& file : bad) {
        popups.clear();
        popups.QueueFile(ui::FILE_SELECT_EXISTING, file);
        Commit(h().calibpanel2, uir::CALIBP2::ButtonGetFileFromDisk);
        EXPECT_EQ(popups.messageTexts().size(), 1) << file.toStdString();
        EXPECT_TRUE(popups.messageTexts().value(0).contains("The grid was not changed."));
        EXPECT_EQ(calibration::ReadGrid(), saved);
    }

    // Cancelled: nothing happens.
    popups.clear();
    // No path is queued this time, and the file dialog then comes back as cancelled.
    Commit(h().calibpanel2, uir::CALIBP2::ButtonGetFileFromDisk);
    EXPECT_EQ(popups.messageTexts().size(), 0);
    EXPECT_EQ(calibration::ReadGrid(), saved);
}

// The send button is pressed in three situations: with a good grid, with a half row, and with a
// sensor that falls silent during the transfer. The calculate button is never used, so the table
// sent can only come from the send button's own calculation.
TEST_F(CalibPanelTest, SendButtonCalculatesSendsAndReports) {
    Connect();
    EnterOtherSystem();
    SetCell(2, 1, 100.0);
    SetCell(2, 2, 110.0);
    int colourMeanwhile = -1;
    popups.onShow = [&](const ui::ScriptedPopups::Shown&) {
        colourMeanwhile = Colour(h().calibpanel3, uir::CALIBP3::ButtonSendCalibData);
    };
    Commit(h().calibpanel3, uir::CALIBP3::ButtonSendCalibData);
    EXPECT_EQ(popups.messageTexts(), QList<QString>{"Calibration data were saved to EE."});
    EXPECT_EQ(popups.shown().value(0).title, "INFO!");
    EXPECT_EQ(colourMeanwhile, red);
    EXPECT_EQ(Colour(h().calibpanel3, uir::CALIBP3::ButtonSendCalibData), lightGrey);
    const sim::TableWords& table = sensor->Model().eeprom.tableOther;
    // The length comes from the sensor's table, so the program's buffer must hold at least as many
    // words. The check covers every word that reached the simulated EEPROM.
    EXPECT_TRUE(std::equal(table.begin(), table.end(), calibrationState.biasBuf1001));
    EXPECT_EQ(table[501], 2130);
    QString progress;
    ui::GetCtrlVal(h().calibpanel3, uir::CALIBP3::DispTransferProgress, &progress);
    EXPECT_EQ(progress, "81 of 81 frames sent");

    // A wrong grid: its message, then why nothing is sent.
    popups.clear();
    sensor->Log().Clear();
    // Row 2 still has 100 in its first column, so emptying only the second one makes it a half
    // row.
    SetCell(2, 2, -1.0);
    Commit(h().calibpanel3, uir::CALIBP3::ButtonSendCalibData);
    EXPECT_EQ(popups.messageTexts(),
              (QList<QString>{
                  QString::fromLatin1(calibration::GridFaultText(calibration::GridFault::HalfRow)),
                  "Datas can not be saved. \nCheck grid and repeat calculation."}));
    EXPECT_TRUE(sensor->Log().RequestOrders().isEmpty());

    // The sensor stops answering halfway.
    SetCell(2, 2, 110.0);
    popups.clear();
    // A short limit, so that the test does not wait long for the reply that never comes.
    link::linkState.times.replyLimit = 0.3;
    sim::FaultRule rule;
    // The rule's parser returns its complaint as text, empty when the rule was understood.
    // Asserting this matters, because without a working rule the transfer would simply succeed.
    // With every=30 the fault falls well within the 81 frames.
    ASSERT_EQ(sim::ParseFaultRule("no-reply,order=182,every=30", &rule), QString());
    sensor->AddFault(rule);
    Commit(h().calibpanel3, uir::CALIBP3::ButtonSendCalibData);
    EXPECT_EQ(popups.messageTexts(), QList<QString>{"Calibration failed."});
    EXPECT_EQ(popups.shown().value(0).title, "ATTENTION!");
    // After a failed transfer the program brings up the interface panel, where the operator can
    // look after the connection.
    EXPECT_TRUE(ui::IsPanelVisible(h().interfacepanel));
}

TEST_F(CalibPanelTest, AxisDialogSetsEachAxisWhoseLimitsAreInOrder) {
    EnterOtherSystem();
    Post(h().calibpanel3, uir::CALIBP3::GraphCalibBuf, ui::EVENT_LEFT_DOUBLE_CLICK);
    const int axis = h().scaleaxispanel;
    ASSERT_TRUE(ui::IsPanelVisible(axis));
    namespace S = uir::SCALEAXISP;
    // Reads the limits from the graph and not from the dialog's fields, so it shows what was
    // really applied, even when the fields hold refused values.
    auto range = [](ui::Axis a) {
        ui::ScaleMode mode;
        double lo = 0;
        double hi = 0;
        ui::GetAxisScalingMode(h().calibpanel3, uir::CALIBP3::GraphCalibBuf, a, &mode, &lo, &hi);
        return QList<double>{lo, hi};
    };
    // Fills all four fields and then commits just one of them. That single commit has to judge and
    // apply both axes.
    auto set = [&](double xMin, double xMax, double yMin, double yMax) {
        ui::SetCtrlVal(axis, S::ScaleXMin, xMin);
        ui::SetCtrlVal(axis, S::ScaleXMax, xMax);
        ui::SetCtrlVal(axis, S::ScaleYMin, yMin);
        ui::SetCtrlVal(axis, S::ScaleYMax, yMax);
        popups.clear();
        Commit(axis, S::ScaleXMax);
    };
    set(100.0, 300.0, 50.0, 400.0);
    EXPECT_EQ(range(ui::Axis::X), (QList<double>{100.0, 300.0}));
    EXPECT_EQ(range(ui::Axis::LeftY), (QList<double>{50.0, 400.0}));

    set(100.0, 100.0, 10.0, 20.0);
    // Equal limits are refused as well, 100 and 100 here. The axes are judged separately: X keeps
    // 100 to 300 while Y takes its new 10 to 20 in the same commit.
    EXPECT_EQ(popups.messageTexts(), QList<QString>{"X AXIS MIN must be lower than X AXIS MAX"});
    EXPECT_EQ(range(ui::Axis::X), (QList<double>{100.0, 300.0}));
    EXPECT_EQ(range(ui::Axis::LeftY), (QList<double>{10.0, 20.0}));

    set(500.0, 400.0, 30.0, 20.0);
    // With both axes wrong there is a message for each, X first, and neither range moves.
    EXPECT_EQ(popups.messageTexts(), (QList<QString>{"X AXIS MIN must be lower than X AXIS MAX",
                                                     "Y AXIS MIN must be lower than Y AXIS MAX"}));
    EXPECT_EQ(range(ui::Axis::LeftY), (QList<double>{10.0, 20.0}));

    Commit(axis, S::ButtonScaleReset);
    EXPECT_EQ(range(ui::Axis::X), (QList<double>{0.0, 2100.0}));
    EXPECT_EQ(range(ui::Axis::LeftY), (QList<double>{0.0, 2200.0}));

    Commit(axis, S::ButtonCloseScaleAxis);
    EXPECT_FALSE(ui::IsPanelVisible(axis));
    // Shown again so that closing by the window itself, posted to the panel as control 0, is tried
    // as well as the close button.
    ui::DisplayPanel(axis);
    Post(axis, 0, ui::EVENT_CLOSE);
    EXPECT_FALSE(ui::IsPanelVisible(axis));
}

TEST_F(CalibPanelTest, HelpTextsOfTheCalibrationControls) {
    const struct {
        int panel;
        int control;
        const char* text;
    } helps[] = {
        {h().mainpanel, uir::MAINP::ButtonCalibrate, " Switch to sensor calibration. "},
        {h().calibpanel1, uir::CALIBP1::ButtonStartCalib,
         " Starts calibration with Reference 100 units. "},
        {h().calibpanel1, uir::CALIBP1::SlideRefPower,
         " Select the intensity of the transmitter LED. \n 0 = no intensity,  1000 = full "
         "intensity."},
        {h().calibpanel2, uir::CALIBP2::GridMeasuredValues,
         " Insert measured values. \n ATTENTION!!! Fill not used cells with -1."},
        {h().calibpanel2, uir::CALIBP2::ButtonResetCalibTable,
         " Set all Cells to -1 (not selected) "},
        {h().calibpanel1, uir::CALIBP1::ButtonCalibToOtherSystem,
         " When calibration with REF=100 was OK, \n a calibration to an other system can be done. "
         "\n ATTENTION! BIAS only works within GF=0 and GF=2000."},
        {h().calibpanel2, uir::CALIBP2::ButtonAssignCal2,
         " Assigne GF RAW value to selected cell in column PELKO. \n Select cell to be assigned "
         "with left mouse click."},
        {h().calibpanel2, uir::CALIBP2::ButtonCalcCalibData,
         " Calculate calibration Data an display in graph."},
        {h().calibpanel2, uir::CALIBP2::ButtonGetFileFromDisk, " Get calibration table from disk."},
        {h().calibpanel2, uir::CALIBP2::ButtonSaveFileToDisk, " Save calibration table to disk."},
        {h().calibpanel3, uir::CALIBP3::GraphCalibBuf,
         " Displays line of best fit. \n Left double click enables to scale X and Y axis."},
        {h().calibpanel3, uir::CALIBP3::ButtonSendCalibData,
         " Calibration Datas are send to the EEPROM of the senor."},
    };
    for (const auto& help : helps) {
        SCOPED_TRACE(help.text);
        // The controls are spread over several panels, not all of them on view at the start, so
        // each is displayed before it is right-clicked.
        ui::DisplayPanel(help.panel);
        RightClickShowsHelp(popups, help.panel, help.control, help.text);
    }
}

} // namespace
