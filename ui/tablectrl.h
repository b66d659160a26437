#pragma once

// "table": a grid of doubles with row and column labels, a number format per cell,
// coloured row labels, and the cell the operator chose last. Cells are addressed
// (column, row) from 1, as the program's operations do.

#include "control.h"
#include "userint.h"

#include <QAbstractTableModel>

#include <vector>

class QTableView;

namespace ui {

// The cells and labels of one table, for the view.
class TableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(const TableDesc& desc, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // 0-based row and column.
    double Value(int row, int column) const { return values[Slot(row, column)]; }
    void SetValue(int row, int column, double v);
    int Precision(int row, int column) const { return precision[Slot(row, column)]; }
    void SetPrecision(int row, int column, int digits);
    int Background(int row, int column) const { return background[Slot(row, column)]; }
    void SetBackground(int row, int column, int colour);
    int RowLabelColour(int row) const { return rowColours[size_t(row)]; }
    void SetRowLabelColour(int row, int colour);
    QString ColumnLabel(int column) const { return columnLabels[column]; }
    void SetColumnLabel(int column, const QString& text);
    double Minimum() const { return min; }
    double Maximum() const { return max; }
    // The range the operator can enter; a cell outside the new range comes to its nearer
    // end, so no value the range excludes stays in the table.
    void SetRange(double lo, double hi);

    bool editable = true;

signals:
    // The operator finished editing a cell (0-based); changed tells whether its value moved.
    void CellEdited(int row, int column, bool changed);

private:
    size_t Slot(int row, int column) const {
        return size_t(row) * size_t(columns) + size_t(column);
    }

    int rows, columns;
    double min, max;
    std::vector<double> values;
    std::vector<int> precision;
    std::vector<int> background;
    std::vector<int> rowColours;
    QStringList rowLabels, columnLabels;
};

class TableControl final : public Control {
    Q_OBJECT
public:
    TableControl(const ControlDesc& desc, int panelHandle, QWidget* parent);

    int SetIntAttribute(int attribute, int value) override;
    int GetIntAttribute(int attribute, int* value) const override;
    // Min and Max: the range of every cell (see TableModel::SetRange).
    int SetDoubleAttribute(int attribute, double value) override;
    int GetDoubleAttribute(int attribute, double* value) const override;

    int SetCell(Point cell, double value);
    int GetCell(Point cell, double* value) const;
    int SetCellAttribute(Rect range, int attribute, int value);
    int GetCellAttribute(Point cell, int attribute, int* value) const;
    int SetRowAttribute(int row, int attribute, int value);
    int GetRowAttribute(int row, int attribute, int* value) const;
    int SetColumnAttribute(int column, int attribute, int value);
    int SetColumnText(int column, int attribute, const QString& value);
    int GetColumnText(int column, int attribute, QString* value) const;
    int SetSelection(Rect range);
    int GetSelection(Rect* range) const;
    int SetActiveCell(Point cell);
    Point ActiveCell() const;

    TableModel* Model() const { return model; }
    QTableView* View() const { return view; }

    // The cell being typed into takes its text and closes its editor.
    void FinishEntry() override;

protected:
    void ApplyMode() override;
    void ApplyScale() override;

private:
    bool Contains(Point cell) const;
    // The range with -1 extents reaching the end; false when it leaves the table.
    bool Resolve(Rect range, Rect* resolved) const;

    TableModel* model;
    QTableView* view;
};

} // namespace ui
