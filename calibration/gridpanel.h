#pragma once

// The grid of measured pairs on the calibration panel and the graph of the table computed
// from it.

#include "calibration/calibtable.h"

namespace calibration {

// The 100 cells of GridMeasuredValues, and back.
Grid ReadGrid();
void WriteGrid(const Grid& grid);

// Fills the grid with its default (the identity).
void ResetCalibTable();

// Checks the grid and computes biasBuf; draws the table (blue) against the identity
// (green) and sets gridok = 1. A wrong grid gets its message, the offending cell or row
// selected and gridok = 0; biasBuf and the graph stay as they were.
void CalculateCalibrationData();

// The current biasBuf as the calibration graph.
void DrawCalibrationGraph();

} // namespace calibration
