// Tables of doubles, addressed (column, row) from 1.

#include "userint.h"

#include "panel.h"
#include "tablectrl.h"
#include "uistate.h"
#include "userint_lookup.h"

namespace ui {

namespace {

// The table control, or nullptr with *error set.
TableControl* Table(int panel, int control, int* error) {
    // The cast to a table happens in here, so the functions below need a single null test for a
    // bad panel, a bad control or a control of another kind.
    return LookupAs<TableControl>(panel, control, error);
}

// Passes the result through and, when it is negative, resets the output to its zero value, so a
// failed read does not leave an old number behind. With a double holding 3.5 and a failing read,
// the caller gets the error code and 0.0.
template <typename T> int Finish(T* out, int result) {
    if (result < 0 && out != nullptr) {
        *out = T{};
    }
    return result;
}

} // namespace

// The error is read only when the table pointer is null, because only then has the lookup set it;
// otherwise the table's own result goes back. The other setters follow the same pattern.
int SetTableCellVal(int panel, int control, Point cell, double value) {
    int error = 0;
    TableControl* t = Table(panel, control, &error);
    return t != nullptr ? t->SetCell(cell, value) : error;
}

int GetTableCellVal(int panel, int control, Point cell, double* value) {
    int error = 0;
    TableControl* t = Table(panel, control, &error);
    // Tested after the lookup but ahead of its error: a null output gives UIE_BAD_VALUE even when
    // the panel or control is wrong too.
    if (value == nullptr) {
        return UIE_BAD_VALUE;
    }
    return Finish(value, t != nullptr ? t->GetCell(cell, value) : error);
}

int SetTableCellAttribute(int panel, int control, Point cell, int attribute, int value) {
    // One cell is a range of one row and one column. MakeRect takes the row first while a Point is
    // (column, row), hence y before x: cell (2, 5) becomes MakeRect(5, 2, 1, 1).
    return SetTableCellRangeAttribute(panel, control, MakeRect(cell.y, cell.x, 1, 1), attribute,
                                      value);
}

int SetTableCellRangeAttribute(int panel, int control, Rect range, int attribute, int value) {
    int error = 0;
    TableControl* t = Table(panel, control, &error);
    return t != nullptr ? t->SetCellAttribute(range, attribute, value) : error;
}

int SetTableRowAttribute(int panel, int control, int row, int attribute, int value) {
    int error = 0;
    TableControl* t = Table(panel, control, &error);
    return t != nullptr ? t->SetRowAttribute(row, attribute, value) : error;
}

// The type of the value picks the overload: strings go to SetColumnText, integers to
// SetColumnAttribute. The attribute is passed on unchecked, so the table has to judge it.
int SetTableColumnAttribute(int panel, int control, int column, int attribute,
                            const QString& value) {
    int error = 0;
    TableControl* t = Table(panel, control, &error);
    return t != nullptr ? t->SetColumnText(column, attribute, value) : error;
}

int SetTableColumnAttribute(int panel, int control, int column, int attribute, int value) {
    int error = 0;
    TableControl* t = Table(panel, control, &error);
    return t != nullptr ? t->SetColumnAttribute(column, attribute, value) : error;
}

int GetTableColumnAttribute(int panel, int control, int column, int attribute, QString* value) {
    int error = 0;
    TableControl* t = Table(panel, control, &error);
    if (value == nullptr) {
        return UIE_BAD_VALUE;
    }
    // Here the reset value of a failed read is an empty string.
    return Finish(value, t != nullptr ? t->GetColumnText(column, attribute, value) : error);
}

int GetTableRowAttribute(int panel, int control, int row, int attribute, int* value) {
    int error = 0;
    TableControl* t = Table(panel, control, &error);
    if (value == nullptr) {
        return UIE_BAD_VALUE;
    }
    return Finish(value, t != nullptr ? t->GetRowAttribute(row, attribute, value) : error);
}

int GetTableCellAttribute(int panel, int control, Point cell, int attribute, int* value) {
    int error = 0;
    TableControl* t = Table(panel, control, &error);
    if (value == nullptr) {
        return UIE_BAD_VALUE;
    }
    return Finish(value, t != nullptr ? t->GetCellAttribute(cell, attribute, value) : error);
}

int SetTableSelection(int panel, int control, Rect range) {
    int error = 0;
    TableControl* t = Table(panel, control, &error);
    return t != nullptr ? t->SetSelection(range) : error;
}

int GetTableSelection(int panel, int control, Rect* range) {
    int error = 0;
    TableControl* t = Table(panel, control, &error);
    if (range == nullptr) {
        return UIE_BAD_VALUE;
    }
    return Finish(range, t != nullptr ? t->GetSelection(range) : error);
}

int GetActiveTableCell(int panel, int control, Point* cell) {
    int error = 0;
    TableControl* t = Table(panel, control, &error);
    if (cell == nullptr) {
        return UIE_BAD_VALUE;
    }
    // ActiveCell returns the cell itself and no status, so a failed lookup is the only error left
    // to report, and success is a plain 0.
    if (t == nullptr) {
        return Finish(cell, error);
    }
    *cell = t->ActiveCell();
    return 0;
}

int SetActiveTableCell(int panel, int control, Point cell) {
    int error = 0;
    TableControl* t = Table(panel, control, &error);
    return t != nullptr ? t->SetActiveCell(cell) : error;
}

} // namespace ui
