// The calibration to another system: the grid, its calculation and graph, and the grid
// file.

#include "calibration/gridpanel.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "calibration/calibcallbacks.h"
#include "calibration/calibhelp.h"
#include "calibration/calibstate.h"
#include "calibration/gridfile.h"
#include "panels/callbacks.h"
#include "panels/helpcallback.h"
#include "panels/helptexts.h"
#include "params/sensorparameters.h"
#include "ui/popups.h"
#include "ui/userint.h"

#include <vector>

namespace calibration {

namespace {

using ui::EVENT_COMMIT;
using ui::EVENT_RIGHT_CLICK;

// Colours are 0xRRGGBB.
constexpr int tableColour = 0x0000FF;
constexpr int identityColour = 0x00FF00;

int GridPanel() {
    return program::panelHandles.calibpanel2;
}

// Tells the operator what is wrong, then selects the place to correct. Column 0 in check stands
// for a whole row: a fault in row 7 with column 0 selects both cells through MakeRect(7, 1, 1, 2),
// while column 2 makes the single cell (2, 7) active and selects it. MakeRect takes the row first,
// MakePoint the column first.
void ShowGridFault(const GridCheck& check) {
    ui::MessagePopup(QStringLiteral("ATTENTION!"), QString::fromLatin1(GridFaultText(check.fault)));
    const int panel = GridPanel();
    const int grid = uir::CALIBP2::GridMeasuredValues;
    ui::SetActiveCtrl(panel, grid);
    if (check.column == 0) {
        ui::SetTableSelection(panel, grid, ui::MakeRect(check.row, 1, 1, 2));
    } else {
        ui::SetActiveTableCell(panel, grid, ui::MakePoint(check.column, check.row));
        ui::SetTableSelection(panel, grid, ui::MakeRect(check.row, check.column, 1, 1));
    }
}

// The file dialog of both grid-file buttons; the chosen path becomes calibFileName.
bool ChooseGridFile() {
    ui::FileSelectRequest request;
    request.defaultDirectory = program::programPaths.calibFileName;
    request.defaultName = QStringLiteral("CalibData.cfg");
    request.filter = QStringLiteral("*.cfg");
    request.title = QStringLiteral("CalibData");
    QString path;
    if (ui::FileSelectPopup(request, &path) == ui::FILE_SELECT_NONE) {
        return false;
    }
    // Set before the file is read or written, so the chosen path stays the next dialog's starting
    // point even when the load or save then fails. A cancelled dialog leaves the old path.
    program::programPaths.calibFileName = path;
    return true;
}

void SaveGridToDisk() {
    if (!ChooseGridFile()) {
        return;
    }
    const QString& path = program::programPaths.calibFileName;
    QString reason;
    // The grid is read from the panel after the dialog and saved as it stands; the check made by
    // CalculateCalibrationData is not needed for saving.
    const GridFileResult result = SaveGridFile(path, ReadGrid(), &reason);
    if (result != GridFileResult::Ok) {
        ui::MessagePopup(QStringLiteral("ATTENTION!"), GridFileMessage(result, path, reason));
    }
}

void LoadGridFromDisk() {
    if (!ChooseGridFile()) {
        return;
    }
    const QString& path = program::programPaths.calibFileName;
    // Loaded into a local grid first, so a file that cannot be used leaves the cells on the panel
    // as they were. A successful load only fills the cells: the table, its graph and gridok change
    // when the calculation is next run.
    Grid grid;
    const GridFileResult result = LoadGridFile(path, &grid);
    if (result != GridFileResult::Ok) {
        ui::MessagePopup(QStringLiteral("ATTENTION!"), GridFileMessage(result, path));
        return;
    }
    WriteGrid(grid);
}

QString GfRawAtLimitText(double gfRaw, const QString& channels, int row) {
    // The value is rounded for the message only, for example 1234.56 to 1234.6; the cell receives
    // the unrounded number. The channel text is inserted last, so nothing in it can be taken for a
    // placeholder.
    return QStringLiteral("GF RAW %1 assigned to row %2 comes from a frame in which %3 was at "
                          "its limit (4095). \nThe channel is overdriven: this GF RAW is no "
                          "true measurement of the sample. \nLower the power or check the "
                          "sample, then assign it again.")
        .arg(gfRaw, 0, 'f', 1)
        .arg(row)
        .arg(channels);
}

void AssignGfRaw() {
    const int panel = GridPanel();
    const int grid = uir::CALIBP2::GridMeasuredValues;
    ui::Point cell;
    ui::GetActiveTableCell(panel, grid, &cell);
    // Points count from 1, with x the column and y the row. With 50 rows, rows 2 to 49 of column 1
    // can be assigned; rows 1 and 50 hold the fixed ends of the grid, 0 and 2000.0, and are
    // refused with the message below, as is column 2.
    if (cell.x == 1 && cell.y >= 2 && cell.y <= gridRows - 1) {
        const params::MeasuredData& m = params::measuredData;
        ui::SetTableCellVal(panel, grid, cell, m.dataGfRawDouble);
        // A GF RAW from an overdriven channel is no measurement of the sample: the row is
        // written as asked, and the operator told what it holds.
        const QString atLimit = params::ChannelsAtLimit(m);
        if (!atLimit.isEmpty()) {
            ui::MessagePopup(QStringLiteral("ATTENTION!"),
                             GfRawAtLimitText(m.dataGfRawDouble, atLimit, cell.y));
        }
        return;
    }
    ui::MessagePopup(QStringLiteral("INFO!"),
                     QStringLiteral("Wrong cell selected! \r\nOnly cells in columne PELKO can be "
                                    "selected! \r\nCell 0 and cell 2000.0 can not be changed! "));
}

// Both the action and the help text are template arguments, so each instantiation is a plain
// function with the callback signature and can stand in the constexpr table below. The help text
// must therefore be an array with static storage, not a local string. Events other than commit and
// right click are ignored.
template <void (*action)(), const char* help>
int ButtonCallback(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        action();
        break;
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(help);
        break;
    }
    return 0;
}

void CalculateWithMessage() {
    CalculateCalibrationData();
    // CalculateCalibrationData returns nothing, so gridok carries its outcome. A fault sets it to
    // 0 even after an earlier success, and has already been shown to the operator, so this
    // function stays silent then.
    if (calibrationState.gridok != 1) {
        return;
    }
    QString text = QStringLiteral("Calculation successful. \nCalibration data can be saved to "
                                  "EEPROM of sensor.");
    // Calculated while GO runs (as it does to assign GF RAW), the data can be saved only
    // after STOP: SEND CALIB DATA is dimmed with the other transfer buttons until then.
    int dimmed = 0;
    ui::GetCtrlAttribute(program::panelHandles.calibpanel3, uir::CALIBP3::ButtonSendCalibData,
                         ui::attr::Dimmed, &dimmed);
    if (dimmed != 0) {
        text += QString::fromLatin1(textSendAfterStop);
    }
    ui::MessagePopup(QStringLiteral("INFO!"), text);
}

constexpr panels::CallbackBinding gridBindings[] = {
    {"CBF_ButtonAssignCal2", ButtonCallback<AssignGfRaw, InfoButtonAssignCal2>},
    {"CBF_ButtonResetCalibTable", ButtonCallback<ResetCalibTable, InfoButtonResetCalibTable>},
    {"CBF_ButtonCalcCalibData", ButtonCallback<CalculateWithMessage, InfoButtonCalcCalibData>},
    {"CBF_ButtonGetFileFromDisk", ButtonCallback<LoadGridFromDisk, InfoButtonGetFileFromDisk>},
    {"CBF_ButtonSaveFileToDisk", ButtonCallback<SaveGridToDisk, InfoButtonSaveFileToDisk>},
    {"CBF_GridMeasuredValues", panels::HelpOnlyCallback<InfoGridMeasuredValues>},
    {"CBF_CALIBP2", panels::IgnoreEvents},
};

} // namespace

// The table control counts rows and columns from 1 and the array from 0: the cell in column 2 of
// row 50 goes to grid[49][1]. WriteGrid uses the same mapping, and the two must stay in step or a
// grid would come back shifted.
Grid ReadGrid() {
    Grid grid{};
    for (int row = 1; row <= gridRows; ++row) {
        for (int column = 1; column <= 2; ++column) {
            ui::GetTableCellVal(GridPanel(), uir::CALIBP2::GridMeasuredValues,
                                ui::MakePoint(column, row), &grid[row - 1][column - 1]);
        }
    }
    return grid;
}

void WriteGrid(const Grid& grid) {
    for (int row = 1; row <= gridRows; ++row) {
        for (int column = 1; column <= 2; ++column) {
            ui::SetTableCellVal(GridPanel(), uir::CALIBP2::GridMeasuredValues,
                                ui::MakePoint(column, row), grid[row - 1][column - 1]);
        }
    }
}

// Replaces the cells only; biasBuf, the graph and gridok keep the result of the last calculation
// until the next one.
void ResetCalibTable() {
    WriteGrid(DefaultGrid());
}

void CalculateCalibrationData() {
    CalibrationState& s = calibrationState;
    // The grid is read afresh from the panel, so what the operator typed, loaded or assigned since
    // the last run counts.
    const GridCheck check = CalculateCalibrationTable(ReadGrid(), s.biasBuf);
    if (check.fault != GridFault::None) {
        ShowGridFault(check);
        s.gridok = 0;
        return;
    }
    DrawCalibrationGraph();
    // Set last, once biasBuf has been filled and drawn, so that 1 stands for a finished
    // calculation.
    s.gridok = 1;
}

void DrawCalibrationGraph() {
    std::vector<double> x(biasEntries);
    std::vector<double> y(biasEntries);
    for (int i = 0; i < biasEntries; ++i) {
        // The index and the entries are both in tenths: entry 15 holding 18 is drawn at x = 1.5, y
        // = 1.8. Dividing by 10.0 rather than 10 keeps the fraction, which integer division of the
        // index would drop.
        x[i] = i / 10.0;
        y[i] = calibrationState.biasBuf[i] / 10.0;
    }
    const int panel = program::panelHandles.calibpanel3;
    const int graph = uir::CALIBP3::GraphCalibBuf;
    // Plot -1 means all plots; without this, each calculation would add two more curves over the
    // old ones.
    ui::DeleteGraphPlot(panel, graph, -1, false);
    ui::PlotXY(panel, graph, x.data(), y.data(), biasEntries, tableColour, ui::PLOT_LINE);
    // Passing x for both axes gives the line y = x, so the distance between the two curves is the
    // correction the table makes.
    ui::PlotXY(panel, graph, x.data(), x.data(), biasEntries, identityColour, ui::PLOT_LINE);
}

void RegisterGridCallbacks() {
    RegisterBindings(gridBindings);
}

} // namespace calibration
