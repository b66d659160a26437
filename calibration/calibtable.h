#pragma once

// The calibration to another system as arithmetic: the grid of measured pairs, its
// validation, the piecewise-linear table built from it and the reduction of that table to
// the 1001 words the sensor keeps.

#include "calibration/calibrecord.h"
#include "calibration/calibstate.h"

#include <array>
#include <cstdint>
#include <span>

namespace calibration {

constexpr int gridRows = 50;
// Rows and columns count from 1 as on the panel: grid[row - 1][column - 1]. Column 1 is
// this sensor's raw GF, column 2 the other system's reading; -1 disables a cell.
using Grid = std::array<std::array<double, 2>, gridRows>;

constexpr double disabledCell = -1.0;
constexpr double anchorLow = 0.0;     // column 1 of row 1
constexpr double anchorHigh = 2000.0; // column 1 of row 50
// Column-2 values are kept in tenths in signed 16-bit words.
constexpr int32_t highestRefTenths = 32767;

// Row 1 = 0.0, 0.0; rows 2-49 disabled; row 50 = 2000.0, 2000.0 (the identity).
Grid DefaultGrid();

// Why a grid gives no table, and where: the cell (row, column) or, with column 0, the
// whole row. The first fault in checking order is reported.
enum class GridFault {
    None,
    AnchorUnset,    // a cell of row 1 or 50 holds -1 (column 1 then 2, row 1 then 50)
    HalfRow,        // one cell of a row is -1 and the other is set
    RawOutOfRange,  // column 1 falls outside the table: below 0.0 (but above -1) or above 2000.0
    RefOutOfRange,  // column 2 outside 0.0 .. 3276.7
    AnchorMisplaced // no point at raw GF 0.0 or 2000.0: the table would have no ends
};

struct GridCheck {
    GridFault fault = GridFault::None;
    int row = 0;
    int column = 0; // 0: the whole row
};

// The operator's message for a fault (title "ATTENTION!"); empty for None.
const char* GridFaultText(GridFault fault);

// Checks the grid and builds the table: every used row is a point
// (trunc(10 x column 1), trunc(10 x column 2)), a later row with the same raw index
// replacing an earlier one; between neighbouring points by raw index the table follows
// the straight line, entry xp + j = trunc(j x slope + yp), in double precision with each
// product and sum rounded on its own. A grid with a fault leaves biasBuf untouched.
GridCheck CalculateCalibrationTable(const Grid& grid, std::span<uint16_t, biasEntries> biasBuf);

// biasBuf1001[p] = biasBuf[4p] for p = 0-499, biasBuf1001[500 + p] = biasBuf[2000 + 36p]
// for p = 0-500.
void ReduceCalibrationTable(std::span<const uint16_t, biasEntries> biasBuf,
                            std::span<uint16_t, tableWords> biasBuf1001);

// The rows the table is made from (column 1 above -1), in row order: what a record keeps
// of the grid.
QList<GridPair> UsedGridPairs(const Grid& grid);

// The grid again from such rows: the first in row 1, the last in row 50, the others in
// rows 2 on, the rest disabled; it gives the same table. nullopt for fewer than 2 or more
// than 50 rows.
std::optional<Grid> GridFromPairs(const QList<GridPair>& pairs);

} // namespace calibration
