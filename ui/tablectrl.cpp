/*
 * Shows a grid of doubles, with the data in TableModel and the program's operations in
 * TableControl. What the operator types goes from the delegate's editor to setData, which parses,
 * rounds and clamps it and emits CellEdited; the control turns that into a commit. Values from the
 * program go through TableControl, which checks the 1-based address and calls the model's 0-based
 * setters; these refresh the view but emit no CellEdited, so they post no commit. The setters do
 * not check their indices, so the control's checks must come first.
 */
#include "tablectrl.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ui {

namespace {

// Cells are edited as text that can only become a number; the model holds it to the
// table's range.
class NumberDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* line = new QLineEdit(parent);
        line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->setFrame(false);
        // Twelve digits at most on either side of the point, and no exponent, so 1e3 cannot be
        // typed. Unfinished text such as a lone minus sign or an empty field also matches; setData
        // turns it away later.
        static const QRegularExpression shape(
            QStringLiteral("^[+-]?[0-9]{0,12}(\\.[0-9]{0,12})?$"));
        // Owned by the editor, so it goes when the editor does.
        line->setValidator(new QRegularExpressionValidator(shape, line));
        return line;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The cast holds because createEditor makes nothing but QLineEdit. The text is the cell's
        // value at its own precision, so editing starts from the digits on show.
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }
};

// The table's view, able to end an edit under way from the program's side.
class CellView final : public QTableView {
public:
    using QTableView::QTableView;

    // Runs the same path as an edit the operator ends: commitData leads through the delegate to
    // setData and CellEdited, so the commit is posted from inside this call. Without an open
    // editor it does nothing.
    void FinishEdit() {
        if (state() != EditingState) {
            return;
        }
        QWidget* editor = indexWidget(currentIndex());
        if (editor == nullptr) {
            return;
        }
        // Must come before closeEditor, which discards the editor together with its text.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
};

} // namespace

// The vectors are sized from the members rows and columns, so those must stay declared ahead of
// them in the class.
TableModel::TableModel(const TableDesc& desc, QObject* parent)
    : QAbstractTableModel(parent), rows(desc.rows), columns(desc.columns), min(desc.min),
      max(desc.max), values(desc.cells.begin(), desc.cells.end()),
      precision(size_t(rows) * size_t(columns), desc.precision),
      background(size_t(rows) * size_t(columns), NO_COLOUR), rowColours(size_t(rows), NO_COLOUR),
      rowLabels(desc.rowLabels), columnLabels(desc.columnLabels) {
    // Missing cells become 0 and surplus ones are dropped: a 2 by 3 table described with 4 values
    // gets 0 in its last two cells.
    values.resize(size_t(rows) * size_t(columns), 0.0);
}

int TableModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent has no rows; the view asks with an invalid one for
    // the table itself.
    return parent.isValid() ? 0 : rows;
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns;
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    // Cells lie row by row: with 3 columns, row 1 and column 2 (from 0) make slot 5.
    const size_t slot = Slot(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Precision shapes only the text: 2.5 at precision 3 shows as 2.500. Editing gets the same
        // text as display.
        return QString::number(values[slot], 'f', precision[slot]);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (background[slot] != NO_COLOUR) {
            return ToQColor(background[slot]);
        }
        return {};
    default:
        return {};
    }
}

// The operator's way into the table. It checks editable itself, so an editor still open when the
// table turns into an indicator cannot change the cell.
bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !editable) {
        return false;
    }
    bool ok = false;
    double v = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        return false; // nothing usable typed: the cell keeps its value
    }
    const size_t slot = Slot(index.row(), index.column());
    // At precision 2, 3.14159 becomes 314.159, then 314, then 3.14. Clamping comes after rounding,
    // so rounding cannot carry a value past a limit: with precision 1 and a maximum of 9.96,
    // typing 9.96 rounds to 10.0 and is brought back to 9.96.
    const double scale = std::pow(10.0, precision[slot]);
    v = std::clamp(std::round(v * scale) / scale, min, max);
    // Compared before the store, and after rounding and clamping, so it tells whether the cell
    // itself moved. CellEdited goes out either way, with changed false for a value entered again.
    const bool changed = v != values[slot];
    values[slot] = v;
    emit dataChanged(index, index);
    emit CellEdited(index.row(), index.column(), changed);
    return true;
}

// A section without a label gets an empty header, not a number. Colours apply to row labels only.
QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section < columnLabels.size()) {
            return columnLabels[section];
        }
        return {};
    }
    if (role == Qt::DisplayRole && section < rowLabels.size()) {
        return rowLabels[section];
    }
    if (role == Qt::ForegroundRole && section < rows && rowColours[size_t(section)] != NO_COLOUR) {
        return ToQColor(rowColours[size_t(section)]);
    }
    return {};
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

// Stores the value as given, neither rounded nor held to the range; those steps belong to operator
// input in setData.
void TableModel::SetValue(int row, int column, double v) {
    values[Slot(row, column)] = v;
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

// The stored value keeps all its digits, so raising the precision again brings them back into
// view.
void TableModel::SetPrecision(int row, int column, int digits) {
    precision[Slot(row, column)] = digits;
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

void TableModel::SetBackground(int row, int column, int colour) {
    background[Slot(row, column)] = colour;
    emit dataChanged(index(row, column), index(row, column), {Qt::BackgroundRole});
}

void TableModel::SetRowLabelColour(int row, int colour) {
    if (rowColours[size_t(row)] != colour) {
        rowColours[size_t(row)] = colour;
        emit headerDataChanged(Qt::Vertical, row, row);
    }
}

void TableModel::SetColumnLabel(int column, const QString& text) {
    columnLabels[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// Needs lo <= hi, as std::clamp does here and in setData; SetDoubleAttribute sees to that. With a
// new range of 0 to 10, a cell at 12 becomes 10 and one at -3 becomes 0, while a cell at 5 is left
// alone and sends no signal.
void TableModel::SetRange(double lo, double hi) {
    min = lo;
    max = hi;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const double v = values[Slot(row, column)];
            if (v < min || v > max) {
                SetValue(row, column, std::clamp(v, min, max));
            }
        }
    }
}

TableControl::TableControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : Control(desc_, panelHandle_, parent), model(new TableModel(desc_.table, this)),
      view(new CellView(this)) {
    // The selection model used further down is created by this call, so it has to come first.
    view->setModel(model);
    // The view does not take ownership of a delegate, so the parent given here is what deletes it.
    view->setItemDelegate(new NumberDelegate(view));
    // Keeps the operator's selection a single rectangle, which GetSelection can then report
    // exactly.
    view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    view->setCornerButtonEnabled(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    QFont rowFont = view->verticalHeader()->font();
    rowFont.setBold(true); // green and red row labels read better in bold
    view->verticalHeader()->setFont(rowFont);
    if (desc.table.columnWidth > 0) {
        view->horizontalHeader()->setDefaultSectionSize(desc.table.columnWidth);
    } else {
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    }
    // Makes the first cell active from the start without selecting it.
    view->selectionModel()->setCurrentIndex(model->index(0, 0), QItemSelectionModel::NoUpdate);
    connect(model, &TableModel::CellEdited, this, [this](int row, int column, bool changed) {
        // From the model's 0-based numbers to the program's 1-based ones, row first; a Point holds
        // the column first, in x.
        PostCommit(changed, row + 1, column + 1);
    });
    SetField(view, LabelPlace::Above);
}

// Widths are worked out from the described width each time, so repeated scaling does not add up.
// Stretched columns fill the view by themselves and need nothing here.
void TableControl::ApplyScale() {
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    if (desc.table.columnWidth > 0) {
        view->horizontalHeader()->setDefaultSectionSize(
            static_cast<int>(std::lround(ScaledX(desc.table.columnWidth))));
    }
}

void TableControl::FinishEntry() {
    // The constructor creates the view as a CellView; the member has the base type because
    // CellView is local to this source file.
    static_cast<CellView*>(view)->FinishEdit();
}

// Locks twice: the triggers keep an editor from opening, and the model's flag makes flags() and
// setData refuse as well.
void TableControl::ApplyMode() {
    model->editable = mode != MODE_INDICATOR;
    view->setEditTriggers(model->editable ? QAbstractItemView::DoubleClicked |
                                                QAbstractItemView::EditKeyPressed |
                                                QAbstractItemView::AnyKeyPressed
                                          : QAbstractItemView::NoEditTriggers);
}

bool TableControl::Contains(Point cell) const {
    return cell.x >= 1 && cell.y >= 1 && cell.x <= model->columnCount() &&
           cell.y <= model->rowCount();
}

// In a table of 10 rows, top 4 with height -1 gives 10 - 4 + 1 = 7, rows 4 to 10. Empty ranges
// pass, even one starting just past the end: top 11 with height -1 gives 0. Top 12 gives -1 and is
// refused. The result is written only on success.
bool TableControl::Resolve(Rect range, Rect* resolved) const {
    Rect r = range;
    if (r.height == -1) {
        r.height = model->rowCount() - r.top + 1;
    }
    if (r.width == -1) {
        r.width = model->columnCount() - r.left + 1;
    }
    if (r.top < 1 || r.left < 1 || r.height < 0 || r.width < 0 ||
        r.top + r.height - 1 > model->rowCount() || r.left + r.width - 1 > model->columnCount()) {
        return false;
    }
    *resolved = r;
    return true;
}

int TableControl::SetCell(Point cell, double v) {
    if (!Contains(cell)) {
        return UIE_INDEX;
    }
    if (!std::isfinite(v)) {
        return UIE_BAD_VALUE;
    }
    // A Point is (column, row), so y gives the model's row and x its column.
    model->SetValue(cell.y - 1, cell.x - 1, v);
    return 0;
}

int TableControl::GetCell(Point cell, double* v) const {
    if (!Contains(cell)) {
        return UIE_INDEX;
    }
    *v = model->Value(cell.y - 1, cell.x - 1);
    return 0;
}

// All checks run before the first cell is touched, so a refused call changes nothing. An empty
// range succeeds without effect, but its attribute and value must still be valid.
int TableControl::SetCellAttribute(Rect range, int attribute, int v) {
    Rect r;
    if (!Resolve(range, &r)) {
        return UIE_INDEX;
    }
    if (attribute == attr::CellPrecision && (v < 0 || v > 15)) {
        return UIE_BAD_VALUE;
    }
    if (attribute == attr::CellBgColor && !IsColour(v)) {
        return UIE_BAD_VALUE;
    }
    if (attribute != attr::CellPrecision && attribute != attr::CellBgColor) {
        return UIE_BAD_ATTRIBUTE;
    }
    for (int row = r.top - 1; row < r.top - 1 + r.height; ++row) {
        for (int column = r.left - 1; column < r.left - 1 + r.width; ++column) {
            if (attribute == attr::CellPrecision) {
                model->SetPrecision(row, column, v);
            } else {
                model->SetBackground(row, column, v);
            }
        }
    }
    return 0;
}

int TableControl::GetCellAttribute(Point cell, int attribute, int* v) const {
    if (!Contains(cell)) {
        return UIE_INDEX;
    }
    if (attribute == attr::CellPrecision) {
        *v = model->Precision(cell.y - 1, cell.x - 1);
    } else if (attribute == attr::CellBgColor) {
        const int c = model->Background(cell.y - 1, cell.x - 1);
        *v = c == NO_COLOUR ? 0xFFFFFF : c;
    } else {
        return UIE_BAD_ATTRIBUTE;
    }
    return 0;
}

int TableControl::SetRowAttribute(int row, int attribute, int v) {
    if (row < 1 || row > model->rowCount()) {
        return UIE_INDEX;
    }
    if (attribute == attr::RowLabelColor) {
        if (!IsColour(v)) {
            return UIE_BAD_VALUE;
        }
        model->SetRowLabelColour(row - 1, v);
        return 0;
    }
    // Any other attribute goes to every cell of the row; the width of -1 reaches the last column.
    return SetCellAttribute(MakeRect(row, 1, 1, -1), attribute, v);
}

int TableControl::GetRowAttribute(int row, int attribute, int* v) const {
    if (row < 1 || row > model->rowCount()) {
        return UIE_INDEX;
    }
    if (attribute != attr::RowLabelColor) {
        return UIE_BAD_ATTRIBUTE;
    }
    const int c = model->RowLabelColour(row - 1);
    *v = c == NO_COLOUR ? 0x000000 : c;
    return 0;
}

int TableControl::SetColumnAttribute(int column, int attribute, int v) {
    if (column < 1 || column > model->columnCount()) {
        return UIE_INDEX;
    }
    // One column wide, with the height of -1 reaching the last row.
    return SetCellAttribute(MakeRect(1, column, -1, 1), attribute, v);
}

int TableControl::SetColumnText(int column, int attribute, const QString& v) {
    if (column < 1 || column > model->columnCount()) {
        return UIE_INDEX;
    }
    if (attribute != attr::ColumnLabelText) {
        return UIE_BAD_ATTRIBUTE;
    }
    model->SetColumnLabel(column - 1, v);
    return 0;
}

int TableControl::GetColumnText(int column, int attribute, QString* v) const {
    if (column < 1 || column > model->columnCount()) {
        return UIE_INDEX;
    }
    if (attribute != attr::ColumnLabelText) {
        return UIE_BAD_ATTRIBUTE;
    }
    *v = model->ColumnLabel(column - 1);
    return 0;
}

int TableControl::SetSelection(Rect range) {
    Rect r;
    if (!Resolve(range, &r)) {
        return UIE_INDEX;
    }
    QItemSelectionModel* selection = view->selectionModel();
    // An empty range clears the selection and leaves the active cell where it is. It has to return
    // here, because the corner computed below would lie before the first cell.
    if (r.height == 0 || r.width == 0) {
        selection->clearSelection();
        return 0;
    }
    // The last row is top - 1 + height - 1: top 2 with height 3 covers model rows 1 to 3.
    const QItemSelection cells(model->index(r.top - 1, r.left - 1),
                               model->index(r.top + r.height - 2, r.left + r.width - 2));
    selection->select(cells, QItemSelectionModel::ClearAndSelect);
    return 0;
}

int TableControl::GetSelection(Rect* range) const {
    const QModelIndexList cells = view->selectionModel()->selectedIndexes();
    if (cells.isEmpty()) {
        *range = Rect{};
        return 0;
    }
    // Finds the smallest rectangle around the selected cells, from 1: rows 2 to 4 give top 2 and
    // height 3. With nothing selected the function has already returned an empty Rect.
    int top = INT_MAX, left = INT_MAX, bottom = 0, right = 0;
    for (const QModelIndex& i : cells) {
        top = std::min(top, i.row() + 1);
        left = std::min(left, i.column() + 1);
        bottom = std::max(bottom, i.row() + 1);
        right = std::max(right, i.column() + 1);
    }
    *range = MakeRect(top, left, bottom - top + 1, right - left + 1);
    return 0;
}

int TableControl::SetActiveCell(Point cell) {
    if (!Contains(cell)) {
        return UIE_INDEX;
    }
    // NoUpdate moves the active cell without disturbing the selection.
    view->selectionModel()->setCurrentIndex(model->index(cell.y - 1, cell.x - 1),
                                            QItemSelectionModel::NoUpdate);
    return 0;
}

Point TableControl::ActiveCell() const {
    const QModelIndex current = view->currentIndex();
    if (!current.isValid()) {
        // Without a current cell the first one is reported, the same cell the constructor starts
        // on.
        return MakePoint(1, 1);
    }
    return MakePoint(current.column() + 1, current.row() + 1);
}

int TableControl::SetIntAttribute(int attribute, int v) {
    if (attribute == attr::Precision) {
        // Sets every cell, replacing any precision given to single cells before.
        return SetCellAttribute(MakeRect(1, 1, -1, -1), attr::CellPrecision, v);
    }
    if (attribute == attr::Min || attribute == attr::Max) {
        // Shares the check of the limits against each other with the double version.
        return SetDoubleAttribute(attribute, v);
    }
    return Control::SetIntAttribute(attribute, v);
}

int TableControl::GetIntAttribute(int attribute, int* v) const {
    if (attribute == attr::Precision) {
        *v = model->Precision(0, 0);
        return 0;
    }
    return Control::GetIntAttribute(attribute, v);
}

// One limit changes at a time and is checked against the other as it stands. To move a range of 0
// to 10 up to 20 to 30, set Max first: Min 20 would be refused while Max is still 10.
int TableControl::SetDoubleAttribute(int attribute, double v) {
    if (attribute != attr::Min && attribute != attr::Max) {
        return Control::SetDoubleAttribute(attribute, v);
    }
    const double lo = attribute == attr::Min ? v : model->Minimum();
    const double hi = attribute == attr::Max ? v : model->Maximum();
    // Not-a-number needs its own test, since comparing it with the other limit is false and would
    // let it through.
    if (std::isnan(v) || lo > hi) {
        return UIE_BAD_VALUE;
    }
    model->SetRange(lo, hi);
    return 0;
}

int TableControl::GetDoubleAttribute(int attribute, double* v) const {
    if (attribute == attr::Min || attribute == attr::Max) {
        *v = attribute == attr::Min ? model->Minimum() : model->Maximum();
        return 0;
    }
    return Control::GetDoubleAttribute(attribute, v);
}

} // namespace ui
