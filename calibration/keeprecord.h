#pragma once

// A calibration's record into the history of the settings directory, with what the
// sequences do not know themselves: the time, the sensor's identification, the connection,
// the operator's name for the sensor and, for a reference calibration, the reference tile
// as kept in the settings. The history cannot take it (a full disk): the operator is told
// where and why ("ATTENTION!"), and nothing of it is in the file.

#include "calibration/calibrecord.h"
#include "calibration/calibtable.h"
#include "calibration/tabletransfer.h"

namespace calibration {

// How the sensor is reached now, as the record names it.
QString ConnectionText();
// The identification text of the last line check; empty before one.
QString SensorIdentification();

// Completes record and appends it; false when the history did not take it (the operator
// has been told).
bool KeepCalibrationRecord(CalibrationRecord& record);

// The record of a table sent: the grid's used rows, the checksum of the words sent and
// how far the transfer came.
CalibrationRecord TableRecord(int toFactory, const Grid& grid,
                              std::span<const uint16_t, tableWords> words,
                              const TransferResult& result);

} // namespace calibration
