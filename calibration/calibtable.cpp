#include "calibration/calibtable.h"

#include <cmath>
#include <vector>

namespace calibration {

namespace {

constexpr int lastIndex = biasEntries - 1; // raw GF 2000.0 in tenths

// trunc(10 x value) when it lies within lo..hi; otherwise false. The comparison is made
// on the double, so a value far outside never reaches an integer conversion.
bool TenthsWithin(double value, int32_t lo, int32_t hi, int32_t* tenths) {
    const double t = std::trunc(10.0 * value);
    if (!(t >= lo && t <= hi)) { // NaN fails too
        return false;
    }
    *tenths = static_cast<int32_t>(t);
    return true;
}

} // namespace

Grid DefaultGrid() {
    Grid grid;
    for (auto& row : grid) {
        row = {disabledCell, disabledCell};
    }
    grid.front() = {anchorLow, anchorLow};
    grid.back() = {anchorHigh, anchorHigh};
    return grid;
}

const char* GridFaultText(GridFault fault) {
    switch (fault) {
    case GridFault::None:
        return "";
    case GridFault::AnchorUnset:
    case GridFault::AnchorMisplaced:
        return "Cells GF=0.0 and GF=2000.0 must be set! \r\nDefault for row 0 is 0.0! \r\nDefault "
               "for row 2000.0 is 2000.0!";
    case GridFault::HalfRow:
        return "Both cells in a row must be set or disabled (-1).";
    case GridFault::RawOutOfRange:
        return "Values in column PELKO must lie between 0.0 and 2000.0 \r\nor be disabled (-1).";
    case GridFault::RefOutOfRange:
        return "Values of the other system must lie between 0.0 and 3276.7.";
    }
    return "";
}

GridCheck CalculateCalibrationTable(const Grid& grid, std::span<uint16_t, biasEntries> biasBuf) {
    // Anchors: column 1 then column 2, each row 1 then row 50.
    for (int column = 1; column <= 2; ++column) {
        for (int row : {1, gridRows}) {
            if (grid[row - 1][column - 1] == disabledCell) {
                return {GridFault::AnchorUnset, row, column};
            }
        }
    }

    // Points by raw index; -1 where there is none.
    std::vector<int32_t> pointRaw(biasEntries, -1);
    std::vector<int32_t> pointRef(biasEntries, -1);
    for (int row = 1; row <= gridRows; ++row) {
        const double c1 = grid[row - 1][0];
        const double c2 = grid[row - 1][1];
        if ((c1 == disabledCell && c2 > disabledCell) || (c1 > disabledCell && c2 == disabledCell)) {
            return {GridFault::HalfRow, row, 0};
        }
        if (!(c1 > disabledCell)) {
            continue; // disabled, or a column-1 value below -1
        }
        int32_t x = 0;
        int32_t y = 0;
        if (!TenthsWithin(c1, 0, lastIndex, &x)) {
            return {GridFault::RawOutOfRange, row, 1};
        }
        if (!TenthsWithin(c2, 0, highestRefTenths, &y)) {
            return {GridFault::RefOutOfRange, row, 2};
        }
        pointRaw[x] = x;
        pointRef[x] = y;
    }
    if (pointRaw[0] != 0) {
        return {GridFault::AnchorMisplaced, 1, 1};
    }
    if (pointRaw[lastIndex] != lastIndex) {
        return {GridFault::AnchorMisplaced, gridRows, 1};
    }

    // Straight lines between neighbouring points; each segment writes both its ends, the
    // next one writes the shared point again with its own start value.
    int prev = 0;
    for (int k = 1; k <= lastIndex; ++k) {
        if (pointRaw[k] == -1) {
            continue;
        }
        const double xp = pointRaw[prev];
        const double yp = pointRef[prev];
        const double xc = pointRaw[k];
        const double yc = pointRef[k];
        const double slope = (yc - yp) / (xc - xp);
        const int n = static_cast<int>(xc - xp);
        const int start = pointRaw[prev];
        for (int j = 0; j <= n; ++j) {
            const double product = j * slope;
            // Both ends lie within 0 .. 32767, so the line does too: no negative or
            // oversized value reaches the conversion.
            biasBuf[start + j] = static_cast<uint16_t>(static_cast<uint32_t>(product + yp));
        }
        prev = k;
    }
    return {};
}

void ReduceCalibrationTable(std::span<const uint16_t, biasEntries> biasBuf,
                            std::span<uint16_t, tableWords> biasBuf1001) {
    for (int p = 0; p < 500; ++p) {
        biasBuf1001[p] = biasBuf[4 * p];
    }
    for (int p = 0; p <= 500; ++p) {
        biasBuf1001[500 + p] = biasBuf[2000 + 36 * p];
    }
}

QList<GridPair> UsedGridPairs(const Grid& grid) {
    QList<GridPair> pairs;
    for (const auto& row : grid) {
        if (row[0] > disabledCell) {
            pairs.append({row[0], row[1]});
        }
    }
    return pairs;
}

std::optional<Grid> GridFromPairs(const QList<GridPair>& pairs) {
    if (pairs.size() < 2 || pairs.size() > gridRows) {
        return std::nullopt;
    }
    Grid grid;
    for (auto& row : grid) {
        row = {disabledCell, disabledCell};
    }
    grid[0] = {pairs.first().raw, pairs.first().ref};
    grid[gridRows - 1] = {pairs.last().raw, pairs.last().ref};
    for (qsizetype i = 1; i + 1 < pairs.size(); ++i) {
        grid[static_cast<size_t>(i)] = {pairs[i].raw, pairs[i].ref};
    }
    return grid;
}

} // namespace calibration
