#pragma once

// The grid of measured pairs on the calibration panel and the graph of the table computed
// from it.

#include "calibration/calibtable.h"

namespace calibration {

// Added to the calculation's success message while SEND CALIB DATA is dimmed (a data
// transfer runs): the data can be saved, but only once it has stopped.
inline constexpr char textSendAfterStop[] =
    "\n\nSEND CALIB DATA can be used once the data transfer is stopped (STOP).";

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
