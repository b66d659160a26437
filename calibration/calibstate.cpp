/*
 * Defines the shared calibration record and resets it by assigning a fresh one.
 */
#include "calibration/calibstate.h"

namespace calibration {

CalibrationState calibrationState;

void ResetCalibrationState() {
    calibrationState = CalibrationState{};
}

} // namespace calibration
