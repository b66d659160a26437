#pragma once

// The program's user-interface layer: panels loaded from the panel file by resource
// number, controls addressed by (panel handle, control number), values, attributes,
// lists, tables, graphs and strip charts. Every operation returns 0 (or a handle or
// count) on success and a negative UIE_ code on failure; none throws.
//
// Events reach the callbacks that the panel file names (see callbacks.h); popups go
// through the replaceable service of popups.h; the clock, waits and the event loop are
// in timer.h, eventwait.h and eventloop.h.

#include "callbacks.h"
#include "uitypes.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

class QImage;
class QWidget;

namespace ui {

// Failure codes.
enum : int {
    UIE_NO_PANEL = -1,      // no panel with this handle
    UIE_NO_CONTROL = -2,    // no control with this number on the panel
    UIE_BAD_VALUE = -3,     // value or type does not fit the control
    UIE_BAD_ATTRIBUTE = -4, // attribute does not apply to the control
    UIE_FILE = -5,          // panel file missing, unreadable or malformed
    UIE_NO_RESOURCE = -6,   // no panel with this resource number in the file
    UIE_CONTRACT = -7,      // a control the program expects is missing from the panel
    UIE_INDEX = -8,         // list index, table cell or plot out of range
};

// Attributes. Dimmed and Visible carry their fixed numbers; the others are this
// layer's own. Colours are 0xRRGGBB integers or VAL_TRANSPARENT (uitypes.h).
namespace attr {
constexpr int Dimmed = 500;           // 1 dims (disables) the control, 0 undims it
constexpr int Visible = 530;          // 1 shows the control, 0 hides it
constexpr int CmdButtonColor = 1001;  // face colour of a command or toggle button
constexpr int TextBgColor = 1002;     // background of a numeric, text or display control
constexpr int TextColor = 1003;       // colour of the control's text
constexpr int LabelText = 1004;       // the control's label (string)
constexpr int Precision = 1005;       // digits after the decimal point (numeric kinds)
constexpr int CtrlMode = 1006;        // MODE_NORMAL, MODE_INDICATOR or MODE_HOT
constexpr int PointsPerScreen = 1007; // strip chart: points shown across the width
constexpr int MaxEntryLength = 1008;  // text field: maximum number of characters
constexpr int Min = 1009;             // numeric and slide range (double)
constexpr int Max = 1010;
constexpr int TextPointSize = 1011; // font size of a text message or display
constexpr int Top = 1012;           // position within the panel, pixels
constexpr int Left = 1013;
constexpr int Width = 1014;
constexpr int Height = 1015;
constexpr int FrameColor = 1016; // decoration and picture background
// 1 draws the control's value faded (grey text, bar, lamp or traces, a coloured background
// grey too): what it shows is no longer current. 0 draws it as usual again.
constexpr int Faded = 1017;
// Table row, column and cell attributes (SetTable...Attribute).
constexpr int RowLabelColor = 1101;   // text colour of a row's label
constexpr int ColumnLabelText = 1102; // heading of a column (string)
constexpr int CellPrecision = 1103;   // digits after the decimal point of a cell
constexpr int CellBgColor = 1104;     // background of a cell
} // namespace attr

// Axes of graphs and strip charts.
enum class Axis { X, LeftY };
enum class ScaleMode { Manual, AutoScale };

// Table cell (column, row) and range (top, left, height, width); both from 1. A width
// or height of -1 reaches the end of the row or column.
struct Point {
    int x = 0; // column
    int y = 0; // row
};
inline Point MakePoint(int column, int row) {
    return {column, row};
}
struct Rect {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
};
inline Rect MakeRect(int top, int left, int height, int width) {
    return {top, left, height, width};
}

// What the program expects of a panel: the control numbers it uses, with their names
// (and kinds) as the file must give them. LoadPanel checks a panel against its contract.
struct ControlContract {
    int control;
    const char* name;
    CtrlKind kind;
};
void RegisterPanelContract(int resource, std::span<const ControlContract> controls);
void ClearPanelContracts();

// Panels. parent 0 loads a top-level panel (a window of its own); a panel handle as
// parent loads a child panel inside it. The result is a handle > 0, or UIE_FILE,
// UIE_NO_RESOURCE or UIE_CONTRACT. The file is parsed once and kept.
int LoadPanel(int parent, const QString& fileName, int resource);
// Why the last LoadPanel failed, in one line naming the file, panel and control (empty
// after a success). The program ends quietly; developers and tests read it here.
QString LastLoadPanelError();
int DisplayPanel(int panel);
int HidePanel(int panel);
int DiscardPanel(int panel); // also discards its child panels
int SetPanelPos(int panel, int top, int left);
bool IsPanelVisible(int panel);
// Modal top-level panel: while installed, input goes only to it. Returns at once.
int InstallPopup(int panel);
int RemovePopup(int panel);
// The panel's title text.
int SetPanelTitle(int panel, const QString& title);
// A scalable window (panel file: "scalable") is made as large as the screen's free area
// allows in the file's proportions, content and all, smaller on a screen too small for it
// and larger on one with room, and put at its top left; at start. The offscreen platform
// keeps the file's size. FitPanelInto makes one smaller for a given area, never larger.
int FitPanelToScreen(int panel);
int FitPanelInto(int panel, QSize area);
// A scalable window takes the place and size of another window (or its maximized or full
// screen state): a window that replaces another opens as that one was.
int PlacePanelLike(int panel, int like);
// The panel's window scale of its texts (1 = the file's size), the smaller of the scales of
// its width and height; 0 for no such panel. PanelScaleX and PanelScaleY are those two.
double PanelScale(int panel);
double PanelScaleX(int panel);
double PanelScaleY(int panel);
// Panel attributes: attr::Dimmed (1) dims the whole panel with every control on it, which
// then takes no input at all; each control keeps its own dimmed state for when the panel
// is undimmed (0). Other attributes are refused with UIE_BAD_ATTRIBUTE.
int SetPanelAttribute(int panel, int attribute, int value);
int GetPanelAttribute(int panel, int attribute, int* value);

// Every operation with an output parameter sets it to 0 (or empty) when it fails, so
// that a caller who misses the error code reads no garbage.
//
// Values. Numeric kinds hold a double internally; ring values are the items' integer
// values; toggles, check boxes and LEDs hold 0 or 1; text kinds hold a string. Setting
// a numeric value does not clamp it to the control's range (the panel file's range
// limits what the operator can enter). Setting never raises events.
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, unsigned value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const QString& value);
int SetCtrlVal(int panel, int control, const char* value);
int GetCtrlVal(int panel, int control, int* value);
int GetCtrlVal(int panel, int control, uint16_t* value); // value truncated toward zero, low 16 bits
int GetCtrlVal(int panel, int control, double* value);
int GetCtrlVal(int panel, int control, QString* value);

int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, double value);
int SetCtrlAttribute(int panel, int control, int attribute, const QString& value);
int GetCtrlAttribute(int panel, int control, int attribute, int* value);
int GetCtrlAttribute(int panel, int control, int attribute, double* value);
int GetCtrlAttribute(int panel, int control, int attribute, QString* value);

int SetActiveCtrl(int panel, int control);
int GetActiveCtrl(int panel);

// Creates a control at run time (text messages of the header strip); returns its number.
int NewCtrl(int panel, CtrlKind kind, const QString& label, int top, int left);
int DiscardCtrl(int panel, int control);

// Picture controls.
int DisplayImageFile(int panel, int control, const QString& fileName);
int DisplayImage(int panel, int control, const QImage& image);

// Text boxes.
int ResetTextBox(int panel, int control, const QString& text);

// Lists of rings and combo boxes. index -1 appends; count -1 deletes to the end.
int InsertListItem(int panel, int control, int index, const QString& label, int value);
int DeleteListItem(int panel, int control, int index, int count);
int GetNumListItems(int panel, int control, int* count);
int GetValueFromIndex(int panel, int control, int index, int* value);
int GetLabelFromIndex(int panel, int control, int index, QString* label);

// Turns a string control into a text field with a drop-down list of entries (its list is
// then reached with the list operations above; list values are ignored) or into a
// password field that shows maskChar for every character typed.
int ConvertToComboBox(int panel, int control);
int ConvertToPasswordField(int panel, int control, QChar maskChar, int maxLength);

// Tables of doubles, cells addressed (column, row) from 1. The operator's finished cell
// edit commits (EVENT_VAL_CHANGED first when the value changed) with eventData1 = row and
// eventData2 = column.
int SetTableCellVal(int panel, int control, Point cell, double value);
int GetTableCellVal(int panel, int control, Point cell, double* value);
int SetTableCellAttribute(int panel, int control, Point cell, int attribute, int value);
int SetTableCellRangeAttribute(int panel, int control, Rect range, int attribute, int value);
int SetTableRowAttribute(int panel, int control, int row, int attribute, int value);
int SetTableColumnAttribute(int panel, int control, int column, int attribute,
                            const QString& value);
int SetTableColumnAttribute(int panel, int control, int column, int attribute, int value);
int GetTableColumnAttribute(int panel, int control, int column, int attribute, QString* value);
int GetTableRowAttribute(int panel, int control, int row, int attribute, int* value);
int GetTableCellAttribute(int panel, int control, Point cell, int attribute, int* value);
int SetTableSelection(int panel, int control, Rect range);
int GetTableSelection(int panel, int control, Rect* range);
// The cell the operator selected last (or set by SetActiveTableCell).
int GetActiveTableCell(int panel, int control, Point* cell);
int SetActiveTableCell(int panel, int control, Point cell);

// XY graphs. Plots accumulate until deleted; each PlotXY returns a plot handle > 0.
// style: PLOT_LINE connects the points, PLOT_POINTS draws them alone (uitypes.h).
int PlotXY(int panel, int control, const double* x, const double* y, int count, int colour,
           int style = PLOT_LINE);
int DeleteGraphPlot(int panel, int control, int plot /* -1: all */, bool redrawNow = true);
int GetNumGraphPlots(int panel, int control, int* count);

// Graphs and strip charts: fixed range (Manual) or fitted to the data (AutoScale).
int SetAxisScalingMode(int panel, int control, Axis axis, ScaleMode mode, double min, double max);
int GetAxisScalingMode(int panel, int control, Axis axis, ScaleMode* mode, double* min,
                       double* max);

// Strip charts. values holds count/traces points of every trace, interleaved (point 0 of
// trace 0, point 0 of trace 1, ...). Each point scrolls the chart by one; the chart
// keeps PointsPerScreen points of every trace. A point that is no number (NaN) is a gap
// in its trace (a limit not set, a part without a mark); an infinite one is refused.
int PlotStripChart(int panel, int control, const double* values, int count);
int ClearStripChart(int panel, int control);
// The points of one trace now on screen, oldest first (for tests and the screenshot).
int GetStripChartTrace(int panel, int control, int trace, QList<double>* points);
// The labels the chart's legend shows now, left to right (a strip chart leaves out a trace
// that counts as empty at zero while it is).
int GetChartLegend(int panel, int control, QStringList* labels);

// The numbers a graph's X axis shows for its plots now, lowest first.
int GetGraphXTicks(int panel, int control, QList<double>* ticks);

// The wait cursor over the whole program.
void SetWaitCursor(bool on);

// The widget behind a panel or control, for the program's own window set-up, key
// bindings and tests. nullptr when there is none.
QWidget* PanelWidget(int panel);
QWidget* ControlWidget(int panel, int control);

// Discards every panel and forgets the parsed panel files (tests start clean with it).
void ResetUserInterface();

} // namespace ui
