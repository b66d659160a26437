// Tables: cells, formats, row and column labels, selection, the active cell, and the
// operator's edits.

#include "uitest.h"

#include "ui/tablectrl.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

using namespace uitest;
using ui::MakePoint;
using ui::MakeRect;

// Works on one table of three columns and four rows, on a child panel that SetUp loads afresh for
// each test. The ui functions address cells as (column, row) from 1, while the Qt model behind the
// view uses (row, column) from 0, so a value is set through one side and checked through the
// getters, the model or both. For the operator's part, mouse and key events go to the view or its
// cell editor, then Flush runs before Log() is read. In a rectangle, a height or width of -1
// reaches to the last row or column.
class Tables : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        main = Load(MAINF::Resource);
        // Needs main's handle as its parent, so main is loaded first.
        child = Load(CHILDF::Resource, main);
        view = ui::ControlWidget(child, CHILDF::TeachTable)->findChild<QTableView*>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use view
        // without checking it.
        ASSERT_NE(view, nullptr);
    }
    // Takes column before row, like MakePoint, and swaps them for the model: Shown(3, 1) reads
    // index(0, 2). It returns the text on display, which may have fewer digits than the value
    // held.
    QString Shown(int column, int row) const {
        return view->model()->index(row - 1, column - 1).data().toString();
    }
    int main = 0, child = 0;
    QTableView* view = nullptr;
    static constexpr int T = CHILDF::TeachTable;
};

TEST_F(Tables, CellsAreAddressedColumnThenRowFromOne) {
    double v = 0;
    EXPECT_EQ(ui::GetTableCellVal(child, T, MakePoint(3, 2), &v), 0);
    EXPECT_EQ(v, 6); // row 2 of the file: 4, 5, 6
    EXPECT_EQ(ui::SetTableCellVal(child, T, MakePoint(1, 4), 652.4), 0);
    EXPECT_EQ(ui::GetTableCellVal(child, T, MakePoint(1, 4), &v), 0);
    EXPECT_EQ(v, 652.4); // held exactly, shown with the table's digits
    EXPECT_EQ(Shown(1, 4), "652");
    EXPECT_EQ(ui::SetTableCellVal(child, T, MakePoint(2, 1), 5000), 0); // not held to 0..1000
    EXPECT_EQ(ui::GetTableCellVal(child, T, MakePoint(2, 1), &v), 0);
    EXPECT_EQ(v, 5000);

    // One step outside on each side: columns 0 and 4, rows 0 and 5.
    for (const ui::Point outside :
         {MakePoint(0, 1), MakePoint(4, 1), MakePoint(1, 5), MakePoint(1, 0)}) {
        EXPECT_EQ(ui::SetTableCellVal(child, T, outside, 1), ui::UIE_INDEX);
        // Set to something other than 0, so that the check below proves that a failed read clears
        // its output.
        v = 9;
        EXPECT_EQ(ui::GetTableCellVal(child, T, outside, &v), ui::UIE_INDEX);
        EXPECT_EQ(v, 0);
    }
    // The button exists but is no table, which gives a different code from a cell outside the
    // table.
    EXPECT_EQ(ui::SetTableCellVal(child, CHILDF::ButtonChild, MakePoint(1, 1), 1),
              ui::UIE_BAD_VALUE);
}

TEST_F(Tables, DigitsPerCellColumnAndRange) {
    ui::SetTableCellVal(child, T, MakePoint(1, 1), 87.26);
    EXPECT_EQ(Shown(1, 1), "87");
    // MakeRect takes top, left, height, width: from row 1 and column 1, all rows and two columns.
    EXPECT_EQ(
        ui::SetTableCellRangeAttribute(child, T, MakeRect(1, 1, -1, 2), ui::attr::CellPrecision, 1),
        0);
    // Rounded afresh from the 87.26 held, not from the "87" shown before.
    EXPECT_EQ(Shown(1, 1), "87.3");
    EXPECT_EQ(Shown(2, 4), "11.0");
    EXPECT_EQ(Shown(3, 4), "12"); // column 3 is outside the range
    EXPECT_EQ(ui::SetTableColumnAttribute(child, T, 3, ui::attr::CellPrecision, 2), 0);
    EXPECT_EQ(Shown(3, 1), "3.00");
    // The later and narrower setting wins for its cell: column 3 has just been given 2 digits, and
    // this one cell goes back to 0.
    EXPECT_EQ(ui::SetTableCellAttribute(child, T, MakePoint(3, 1), ui::attr::CellPrecision, 0), 0);
    int p = -1;
    EXPECT_EQ(ui::GetTableCellAttribute(child, T, MakePoint(3, 1), ui::attr::CellPrecision, &p), 0);
    EXPECT_EQ(p, 0);
    // Set on the control, the precision replaces what columns and cells had: column 3 goes from 2
    // digits to 1, so 12 shows as "12.0".
    EXPECT_EQ(ui::SetCtrlAttribute(child, T, ui::attr::Precision, 1), 0); // every cell
    EXPECT_EQ(Shown(3, 4), "12.0");

    EXPECT_EQ(ui::SetTableCellAttribute(child, T, MakePoint(2, 2), ui::attr::CellBgColor, 0xFF0000),
              0);
    // index(1, 1) is the cell (2, 2), as the model counts from 0.
    EXPECT_EQ(view->model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    // Five rows from row 1 reach past the fourth, and the call is refused rather than cut to fit.
    EXPECT_EQ(
        ui::SetTableCellRangeAttribute(child, T, MakeRect(1, 1, 5, 1), ui::attr::CellPrecision, 1),
        ui::UIE_INDEX);
    EXPECT_EQ(ui::SetTableCellAttribute(child, T, MakePoint(1, 1), ui::attr::CellPrecision, 16),
              ui::UIE_BAD_VALUE);
    // Dimmed belongs to the control as a whole. An attribute that cells lack gives another code
    // than a bad value for one they have, such as the 16 digits above.
    EXPECT_EQ(ui::SetTableCellAttribute(child, T, MakePoint(1, 1), ui::attr::Dimmed, 1),
              ui::UIE_BAD_ATTRIBUTE);
}

TEST_F(Tables, RowLabelColoursAndColumnHeadings) {
    // Rows 1..maxno green, the rest red: what the parameter panel does with MAXVEC-No.
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(ui::SetTableRowAttribute(child, T, row, ui::attr::RowLabelColor,
                                           row <= 3 ? 0x008000 : 0xFF0000),
                  0);
    }
    int colour = 0;
    EXPECT_EQ(ui::GetTableRowAttribute(child, T, 4, ui::attr::RowLabelColor, &colour), 0);
    EXPECT_EQ(colour, 0xFF0000);
    QAbstractItemModel* model = view->model();
    // Header sections count from 0: section 0 is row 1, green, and section 3 is row 4, red.
    EXPECT_EQ(model->headerData(0, Qt::Vertical, Qt::ForegroundRole).value<QColor>(),
              QColor(0, 128, 0));
    EXPECT_EQ(model->headerData(3, Qt::Vertical, Qt::ForegroundRole).value<QColor>(),
              QColor(255, 0, 0));
    EXPECT_EQ(model->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "0"); // "index0"
    EXPECT_EQ(ui::SetTableRowAttribute(child, T, 5, ui::attr::RowLabelColor, 0), ui::UIE_INDEX);

    EXPECT_EQ(ui::SetTableColumnAttribute(child, T, 1, ui::attr::ColumnLabelText, QString("GF")),
              0);
    // An empty text is a valid heading and blanks it; column 2, not touched, keeps its own.
    EXPECT_EQ(ui::SetTableColumnAttribute(child, T, 3, ui::attr::ColumnLabelText, QString()), 0);
    QString heading;
    EXPECT_EQ(ui::GetTableColumnAttribute(child, T, 1, ui::attr::ColumnLabelText, &heading), 0);
    EXPECT_EQ(heading, "GF");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "N TOL");
    EXPECT_EQ(ui::GetTableColumnAttribute(child, T, 4, ui::attr::ColumnLabelText, &heading),
              ui::UIE_INDEX);
}

TEST_F(Tables, SelectionAndActiveCell) {
    // Filled with 9 so that a call that wrote nothing would be noticed.
    ui::Rect r{9, 9, 9, 9};
    EXPECT_EQ(ui::GetTableSelection(child, T, &r), 0);
    EXPECT_EQ(r.height, 0); // nothing selected at start
    EXPECT_EQ(ui::SetTableSelection(child, T, MakeRect(2, 1, 1, -1)), 0); // the whole row 2
    EXPECT_EQ(ui::GetTableSelection(child, T, &r), 0);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.height, 1);
    // The -1 comes back resolved to the real number of columns.
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(ui::SetTableSelection(child, T, MakeRect(4, 3, 1, 1)), 0); // one cell
    ui::GetTableSelection(child, T, &r);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.width, 1);
    // Two rows from row 4 would need a row 5.
    EXPECT_EQ(ui::SetTableSelection(child, T, MakeRect(4, 3, 2, 1)), ui::UIE_INDEX);

    ui::Point cell;
    EXPECT_EQ(ui::GetActiveTableCell(child, T, &cell), 0);
    EXPECT_EQ(cell.x, 1);
    EXPECT_EQ(cell.y, 1);
    EXPECT_EQ(ui::SetActiveTableCell(child, T, MakePoint(2, 3)), 0);
    ui::GetActiveTableCell(child, T, &cell);
    EXPECT_EQ(cell.x, 2);
    EXPECT_EQ(cell.y, 3);
    // The cell the operator clicks becomes the active one.
    const QRect target = view->visualRect(view->model()->index(3, 0)); // row 4, column 1
    // A table view takes its mouse events on the viewport, and visualRect is given in the
    // viewport's coordinates as well.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, target.center());
    ui::GetActiveTableCell(child, T, &cell);
    EXPECT_EQ(cell.x, 1);
    EXPECT_EQ(cell.y, 4);
    Flush();
    // The list is exact: the selections and the active cell set by the program above left no event
    // of their own.
    EXPECT_EQ(Log().Events(child, T), QList<int>({ui::EVENT_LEFT_CLICK}));
}

// A finished cell edit commits, with the cell's row and column; the table's range holds.
TEST_F(Tables, OperatorEditsCommitAndAreHeldToTheRange) {
    view->setFocus();
    // The file's cells count up from 1 row by row, so row 3, column 2 already holds 8 and typing 8
    // commits without a change. An entry by the operator is rounded to the digits shown, 12.7 to
    // 13, whereas a value set by the program is held exactly.
    const struct {
        int row, column;
        const char* typed;
        double value;
        QList<int> events;
    } cases[] = {
        {1, 1, "250", 250, {ui::EVENT_VAL_CHANGED, ui::EVENT_COMMIT}},
        {2, 3, "1500", 1000, {ui::EVENT_VAL_CHANGED, ui::EVENT_COMMIT}}, // range 0..1000
        {3, 2, "8", 8, {ui::EVENT_COMMIT}},                              // unchanged
        {4, 1, "12.7", 13, {ui::EVENT_VAL_CHANGED, ui::EVENT_COMMIT}},   // 0 digits shown
    };
    for (const auto& c : cases) {
        // Leaves just this case's events to compare.
        Log().calls.clear();
        view->setCurrentIndex(view->model()->index(c.row - 1, c.column - 1));
        // F2 opens the cell editor, a QLineEdit that the view creates as a child of its viewport.
        QTest::keyClick(view, Qt::Key_F2);
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << c.typed;
        editor->selectAll();
        QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        Flush();
        double v = 0;
        ui::GetTableCellVal(child, T, MakePoint(c.column, c.row), &v);
        EXPECT_EQ(v, c.value) << c.typed;
        EXPECT_EQ(Log().Events(child, T), c.events) << c.typed;
        // Fatal because last() on an empty list is not allowed.
        ASSERT_FALSE(Log().calls.isEmpty());
        // The event carries row first and column second, the reverse of MakePoint.
        EXPECT_EQ(Log().calls.last().data1, c.row);
        EXPECT_EQ(Log().calls.last().data2, c.column);
    }
    // An indicator table cannot be edited.
    ui::SetCtrlAttribute(child, T, ui::attr::CtrlMode, ui::MODE_INDICATOR);
    QTest::keyClick(view, Qt::Key_F2);
    EXPECT_EQ(view->viewport()->findChild<QLineEdit*>(), nullptr);
}

} // namespace
