// The teach table as the operator works it: TEACH DATA TO, AUTO INC, RESET TABLE, the
// headings and row colours by mode, and the range a cell takes in each evaluation mode.

#include "tests/programfixture.h"

#include "panels/paneltransfer.h"
#include "panels/teachtable.h"
#include "params/conversions.h"

#include <array>

namespace {

using namespace programtest;
namespace PARAP = uir::PARAP;
namespace TTP = uir::TTP;

using Row = std::array<double, 4>;

class TeachTable : public ProgramTest {
protected:
    // The tests ask for the panel handles through these short helpers, because nearly every call
    // on the table and its controls needs one.
    int Para() const { return h().parapanel; }
    int Tt() const { return h().ttpanel; }
    // The value starts at -1, which no test here expects in a cell, so a read that stores nothing
    // shows up as a failed comparison.
    double Cell(int column, int row) const {
        double v = -1;
        ui::GetTableCellVal(Tt(), TTP::TeachTable, ui::MakePoint(column, row), &v);
        return v;
    }
    Row TableRow(int row) const { return {Cell(1, row), Cell(2, row), Cell(3, row), Cell(4, row)}; }
    // Table columns count from 1 and the array from 0, so column 1 takes values[0]. The cells are
    // written directly, without the typing that TypeCell stands for.
    void SetRow(int row, const Row& values) {
        for (int column = 1; column <= 4; ++column) {
            ui::SetTableCellVal(Tt(), TTP::TeachTable, ui::MakePoint(column, row),
                                values[column - 1]);
        }
    }
    int No() const {
        int no = -1;
        ui::GetCtrlVal(Tt(), TTP::EditNo, &no);
        return no;
    }
    std::array<QString, 4> Headings() const {
        std::array<QString, 4> headings;
        for (int column = 1; column <= 4; ++column) {
            ui::GetTableColumnAttribute(Tt(), TTP::TeachTable, column, ui::attr::ColumnLabelText,
                                        &headings[column - 1]);
        }
        return headings;
    }
};

TEST_F(TeachTable, TeachDataToWritesTheMeasuredValuesAndDefaultTolerances) {
    struct Case {
        const char* name;
        int evalmode, pmod, trigger;
        const char* no;
        Row expected; // the row held 7, 8, 9, 10 before
    } cases[] = {
        {"NORM/INT, STAT", 0, 0, 0, "4", {652, 25, 1800, 100}},
        {"NORM/INT, DYN", 0, 1, 0, "4", {652, 25, 1800, 20}},
        {"GF, CONT", 1, 0, 0, "0", {87.3, 2.0, 9, 10}},
        {"GF, SELF", 1, 0, 1, "0", {87.3, 2.0, 3.0, 10}},
        {"GF, EXT1", 1, 0, 2, "30", {87.3, 2.0, 9, 10}},
        {"GF, EXT3", 1, 1, 4, "30", {87.3, 2.0, 3.0, 10}},
    };
    // All the measured values stay set for every case, so the evaluation mode alone decides which
    // of them reach the row. GF is given both as the word 873 and as 87.3, and the cell must show
    // 87.3.
    params::measuredData.dataNorm = 652;
    params::measuredData.dataInt = 1800;
    params::measuredData.dataGf = 873;
    params::measuredData.dataGfDouble = 87.3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(Para(), PARAP::Evalmode, c.evalmode);
        Choose(Para(), PARAP::EditPmode, c.pmod);
        Choose(Para(), PARAP::EditTrigger, c.trigger);
        Type(Tt(), TTP::EditNo, c.no);
        // NO counts from 0 and the table rows from 1, so NO 30 means row 31, the last one.
        const int row = QString(c.no).toInt() + 1;
        SetRow(row, {7, 8, 9, 10});
        // The neighbour is the row below, or the row above when there is none below: row 5 is
        // checked with row 6, row 31 with row 30.
        SetRow(row + (row < 31 ? 1 : -1), {1, 2, 3, 4});
        Click(Tt(), TTP::ButtonTeachDataTo);
        Flush();
        EXPECT_EQ(TableRow(row), c.expected);
        EXPECT_EQ(TableRow(row + (row < 31 ? 1 : -1)), Row({1, 2, 3, 4})) << "a neighbour changed";
        EXPECT_EQ(No(), row - 1) << "AUTO INC is off";
    }
}

// From 29 the step leads to 30, which is the last row, and from there NO stays at 30 instead of
// wrapping to 0. With AUTO INC off, 5 remains 5.
TEST_F(TeachTable, AutoIncrementStepsNoUpToTheLastRow) {
    const struct {
        int autoInc;
        const char* no;
        int after;
    } cases[] = {{1, "29", 30}, {1, "30", 30}, {0, "5", 5}, {1, "0", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.no);
        ui::SetCtrlVal(Tt(), TTP::RadioInc, c.autoInc);
        Type(Tt(), TTP::EditNo, c.no);
        Click(Tt(), TTP::ButtonTeachDataTo);
        Flush();
        EXPECT_EQ(No(), c.after);
    }
}

TEST_F(TeachTable, ResetClearsEveryCellAndNo) {
    for (int row = 1; row <= 31; ++row) {
        // The half makes the first cell of each row differ from the others and from zero, so a row
        // the reset misses can be recognised by its content.
        SetRow(row, {row + 0.5, 2, 3, 4});
    }
    Type(Tt(), TTP::EditNo, "12");
    Click(Tt(), TTP::ButtonResetTable);
    Flush();
    for (int row = 1; row <= 31; ++row) {
        // ASSERT stops at the first row not cleared, which spares up to 30 further messages with
        // the same cause.
        ASSERT_EQ(TableRow(row), Row({0, 0, 0, 0})) << "row " << row;
    }
    EXPECT_EQ(No(), 0);
}

// The panels keep their state from one case to the next, so the order of the cases is part of the
// test. GF with trigger 1 comes again after two NORM/INT cases, to show that PP TOL and the empty
// fourth heading return once the NORM/INT headings have replaced them.
TEST_F(TeachTable, HeadingsFollowEvaluationAndTriggerMode) {
    using HeadingTexts = std::array<QString, 4>;
    const HeadingTexts normInt = {"NORM", "N TOL", "INT", "I TOL"};
    const struct {
        int evalmode, trigger;
        HeadingTexts headings;
    } cases[] = {
        {1, 0, {"GF", "GF TOL", "", ""}},
        {1, 1, {"GF", "GF TOL", "PP TOL", ""}},
        {1, 2, {"GF", "GF TOL", "", ""}},
        {1, 4, {"GF", "GF TOL", "PP TOL", ""}},
        {1, 5, {"GF", "GF TOL", "", ""}},
        {0, 1, normInt},
        {0, 4, normInt},
        {1, 1, {"GF", "GF TOL", "PP TOL", ""}},
        {0, 0, normInt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "evalmode " << c.evalmode << " trigger " << c.trigger);
        Choose(Para(), PARAP::Evalmode, c.evalmode);
        Choose(Para(), PARAP::EditTrigger, c.trigger);
        EXPECT_EQ(Headings(), c.headings);
        // A column without a heading is one the sensor does not use: its cells are greyed.
        for (int column = 1; column <= 4; ++column) {
            // The first and last row stand for the whole column, so a colour applied to too short
            // a range is noticed.
            for (int row : {1, 31}) {
                int colour = -1;
                ui::GetTableCellAttribute(Tt(), TTP::TeachTable, ui::MakePoint(column, row),
                                          ui::attr::CellBgColor, &colour);
                EXPECT_EQ(colour, c.headings[column - 1].isEmpty() ? panels::unusedCellColour
                                                                   : panels::usedCellColour)
                    << "column " << column << ", row " << row;
            }
        }
    }
}

TEST_F(TeachTable, RowLabelsShowTheRowsInUse) {
    // The counts go down as well as up, so labels must be set back as well as marked: after 3
    // rows, 0 has to leave none marked, and after 31, 1 has to clear rows 2 to 31.
    for (int maxno : {3, 0, 31, 1}) {
        SCOPED_TRACE(maxno);
        Type(Para(), PARAP::EditMaxNo, QString::number(maxno));
        for (int row = 1; row <= 31; ++row) {
            int colour = -1;
            ui::GetTableRowAttribute(Tt(), TTP::TeachTable, row, ui::attr::RowLabelColor, &colour);
            ASSERT_EQ(colour, row <= maxno ? 0x008000 : 0xFF0000) << "row " << row;
        }
    }
}

// Every cell goes to the sensor as one word: whole counts in NORM/INT, tenths in GF. What
// the operator types is held to what that word carries.
TEST_F(TeachTable, CellsTakeWhatTheModesWordCarries) {
    // The cell is limited and rounded before it is packed, so the operator sees what will be sent.
    // In GF 6553.46 becomes 6553.5 and then the word 65535, while 6553.4 gives 65534. A typed
    // 65535 is valid in NORM/INT but is held to 6553.5 in GF.
    const struct {
        int evalmode;
        const char* typed;
        double held;
        uint16_t word;
    } cases[] = {
        {0, "65535", 65535, 65535},   {0, "65536", 65535, 65535},   {0, "0", 0, 0},
        {1, "6553.5", 6553.5, 65535}, {1, "6553.6", 6553.5, 65535}, {1, "6553.46", 6553.5, 65535},
        {1, "6553.4", 6553.4, 65534}, {1, "65535", 6553.5, 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "evalmode " << c.evalmode << " typed " << c.typed);
        Choose(Para(), PARAP::Evalmode, c.evalmode);
        TypeCell(Tt(), TTP::TeachTable, 2, 31, c.typed);
        EXPECT_EQ(Cell(2, 31), c.held);
        // The order matters: the cell must first go from the panel to the variables, since
        // CopyVarsToPP packs from those and would otherwise send the previous case's value.
        panels::GetPanelValues();
        params::CopyVarsToPP();
        // Sixteen scalar words come first, then four words for each row. Row 31, column 2 is
        // therefore word 16 + 120 + 1 = 137.
        EXPECT_EQ(params::wordBuffers.pp[16 + 4 * 30 + 1], c.word);
    }
    // A NORM/INT table switched to GF keeps no value a tenths word cannot carry.
    Choose(Para(), PARAP::Evalmode, 0);
    // The values are limited, not converted: 10000 drops to 6553.5, while 25 and 100 keep their
    // number and are not divided by ten. The 6553.5 sits exactly on the limit and must survive.
    SetRow(1, {10000, 25, 6553.5, 100});
    Choose(Para(), PARAP::Evalmode, 1);
    EXPECT_EQ(TableRow(1), Row({6553.5, 25, 6553.5, 100}));
}

} // namespace
