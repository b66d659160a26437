/*
 * Fits the teach table to the evaluation and trigger modes and fills its rows from the last
 * measured values. TableHeadings, TableMaximum and TeachRow decide from the values passed in
 * alone; the panel operations read the controls, keep the modes in the shared
 * params::sensorParameters and apply those decisions to the cells. Table rows and columns count
 * from 1 but No. from 0, so a vector stands in row No. + 1.
 */
#include "panels/teachtable.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "panels/parachecks.h"
#include "ui/userint.h"

namespace panels {

namespace {

int Tt() {
    return program::panelHandles.ttpanel;
}

ui::Rect AllCells() {
    // First row and column, then the number of rows and of columns: the whole table without its
    // labels.
    return ui::MakeRect(1, 1, params::anzVec, 4);
}

} // namespace

bool TableHeadings(uint16_t evalmode, uint16_t trigger, std::array<QString, 4>* headings) {
    if (evalmode == 0) {
        *headings = {QStringLiteral("NORM"), QStringLiteral("N TOL"), QStringLiteral("INT"),
                     QStringLiteral("I TOL")};
        return true;
    }
    // An empty heading marks a column as unused, and SetTableHeadings greys it by that. PP TOL has
    // its heading only with trigger 1 or 4; the fourth column is never used in GF.
    if (evalmode == 1) {
        *headings = {QStringLiteral("GF"), QStringLiteral("GF TOL"),
                     TriggerHasProfile(trigger) ? QStringLiteral("PP TOL") : QString(), QString()};
        return true;
    }
    return false;
}

double TableMaximum(uint16_t evalmode) {
    // A mode other than 1 gets the whole-number maximum, in step with the 0 digits SetTableFormat
    // gives it.
    return evalmode == 1 ? 6553.5 : 65535.0;
}

bool TeachRow(uint16_t evalmode, uint16_t pmod, uint16_t trigger, const params::MeasuredData& data,
              double row[4]) {
    if (evalmode == 0) {
        row[0] = data.dataNorm;
        row[1] = normTolDefault;
        row[2] = data.dataInt;
        // PMODE 0 gets the tolerance 100, any other value 20.
        row[3] = pmod == 0 ? intTolStat : intTolDyn;
        return true;
    }
    if (evalmode == 1) {
        row[0] = data.dataGfDouble;
        row[1] = gfTolDefault;
        // Without a profile trigger row[2] is left alone, and row[3] is in any case, so the caller
        // must pass the row filled with the present cells.
        if (TriggerHasProfile(trigger)) {
            row[2] = ppTolDefault;
        }
        return true;
    }
    return false;
}

void SetTableFormat(uint16_t evalmode) {
    // GF rows go to the sensor in tenths, NORM/INT rows in whole counts; either way one
    // word a cell, so the range is what a word carries in that unit.
    ui::SetTableCellRangeAttribute(Tt(), uir::TTP::TeachTable, AllCells(), ui::attr::CellPrecision,
                                   evalmode == 1 ? 1 : 0);
    ui::SetCtrlAttribute(Tt(), uir::TTP::TeachTable, ui::attr::Max, TableMaximum(evalmode));
}

void TeachDataTo() {
    const int para = program::panelHandles.parapanel;
    params::SensorParameters& vars = params::sensorParameters;
    uint16_t no = 0;
    // The modes are stored in the shared parameters before No. is checked, so they are updated
    // even when no row is taught.
    ui::GetCtrlVal(para, uir::PARAP::EditPmode, &vars.pmod);
    ui::GetCtrlVal(Tt(), uir::TTP::EditNo, &no);
    ui::GetCtrlVal(para, uir::PARAP::EditTrigger, &vars.trigger);
    ui::GetCtrlVal(para, uir::PARAP::Evalmode, &vars.evalmode);
    // No. keeps to 0-30 by its range; a row outside the table is never written.
    if (no >= params::anzVec) {
        return;
    }
    // All four cells are read first because TeachRow may keep some. In GF without a profile
    // trigger, cells 80, 2, 3, 0 and a measured 91.4 give 91.4, 2, 3, 0.
    double row[4] = {};
    for (int column = 1; column <= 4; ++column) {
        ui::GetTableCellVal(Tt(), uir::TTP::TeachTable, ui::MakePoint(column, no + 1),
                            &row[column - 1]);
    }
    // An unknown evaluation mode ends here, with the cells unwritten and No. not stepped on.
    if (!TeachRow(vars.evalmode, vars.pmod, vars.trigger, params::measuredData, row)) {
        return;
    }
    for (int column = 1; column <= 4; ++column) {
        ui::SetTableCellVal(Tt(), uir::TTP::TeachTable, ui::MakePoint(column, no + 1),
                            row[column - 1]);
    }
    int autoInc = 0;
    ui::GetCtrlVal(Tt(), uir::TTP::RadioInc, &autoInc);
    // On the last row No. stays where it is, so the next teach writes that row again.
    if (autoInc == 1 && no < params::anzVec - 1) {
        ui::SetCtrlVal(Tt(), uir::TTP::EditNo, no + 1);
    }
}

void ResetTable() {
    // Only the values are cleared; headings, number format and colours stay.
    for (int row = 1; row <= params::anzVec; ++row) {
        for (int column = 1; column <= 4; ++column) {
            ui::SetTableCellVal(Tt(), uir::TTP::TeachTable, ui::MakePoint(column, row), 0.0);
        }
    }
    ui::SetCtrlVal(Tt(), uir::TTP::EditNo, 0);
}

void ColourRowLabels() {
    params::SensorParameters& vars = params::sensorParameters;
    ui::GetCtrlVal(program::panelHandles.parapanel, uir::PARAP::EditMaxNo, &vars.maxno);
    for (int row = 1; row <= params::anzVec; ++row) {
        // Rows count from 1, so maxno compares directly: with 3, rows 1 to 3 (No. 0 to 2) are
        // green, and with 0 every row is red.
        ui::SetTableRowAttribute(Tt(), uir::TTP::TeachTable, row, ui::attr::RowLabelColor,
                                 row <= vars.maxno ? rowInUseColour : rowUnusedColour);
    }
}

void InitTableLabel() {
    SetTableHeadings();
    // Runs before the colouring, which reads MAXVEC-No. from the panel again and so follows the
    // value as it stands after the check.
    MaxvecCheck();
    ColourRowLabels();
}

void SetTableLabels() {
    SetTableHeadings();
    ColourRowLabels();
}

void SetTableHeadings() {
    const int para = program::panelHandles.parapanel;
    params::SensorParameters& vars = params::sensorParameters;
    // Trigger and evaluation mode are stored in the shared parameters even if the headings then
    // stay as they are.
    ui::GetCtrlVal(para, uir::PARAP::EditTrigger, &vars.trigger);
    ui::GetCtrlVal(para, uir::PARAP::Evalmode, &vars.evalmode);
    std::array<QString, 4> headings;
    if (TableHeadings(vars.evalmode, vars.trigger, &headings)) {
        // Labels and backgrounds are set together, so a column that comes into use again turns
        // white. In GF with trigger 4 only column 4 is grey, with trigger 0 columns 3 and 4.
        for (int column = 1; column <= 4; ++column) {
            ui::SetTableColumnAttribute(Tt(), uir::TTP::TeachTable, column,
                                        ui::attr::ColumnLabelText, headings[column - 1]);
            // A column the sensor does not use in this mode (no heading) is greyed, so
            // that the values it still carries do not read as settings.
            ui::SetTableCellRangeAttribute(
                Tt(), uir::TTP::TeachTable, ui::MakeRect(1, column, params::anzVec, 1),
                ui::attr::CellBgColor,
                headings[column - 1].isEmpty() ? unusedCellColour : usedCellColour);
        }
    }
}

} // namespace panels
