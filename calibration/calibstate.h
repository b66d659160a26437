#pragma once

// The program-wide record of the calibration: the reference calibration's saved operator
// settings and result flag, the grid calculation's flag and the calibration table in its
// full and reduced forms, the waits of the reference calibration and what its run has
// measured and sent so far.

#include "calibration/calibrecord.h"
#include "calibration/factorypassword.h"

#include <cstdint>

namespace calibration {

// Entry x of the full table is the corrected gloss factor in tenths for raw GF x / 10:
// raw GF 0.0 .. 2000.0 in steps of 0.1.
constexpr int biasEntries = 20001;
// The reduced table the sensor holds: raw GF 0.0 .. 199.6 in steps of 0.4 (entries
// 0-499), then 200.0 .. 2000.0 in steps of 3.6 (entries 500-1000).
constexpr int tableWords = 1001;

// Settling times of the reference calibration, seconds: the sensor's averaging needs them
// after every change of parameters. Fixed for the program; tests shorten them where a
// shorter wait shows the same behaviour.
struct CalibrationTimes {
    double firstSettle = 3.0; // before the first measurement of the power search
    double stepSettle = 0.5;  // before each of the other nine
    double finalSettle = 3.0; // before the final measurement at average 32768
};

struct CalibrationState {
    uint16_t calibok = 0; // 1 once the final measurement of a search succeeded
    uint16_t gridok = 0;  // 1 after a calculation from the grid succeeded
    uint16_t pmodold = 0; // operator's settings when the calibration was entered
    uint16_t averageold = 0;
    uint16_t evalmodeold = 0;
    uint16_t triggerold = 0;
    uint16_t biasBuf[biasEntries] = {};
    uint16_t biasBuf1001[tableWords] = {};
    CalibrationTimes times;
    // The fewest PBKDF2 iterations of a stored factory password that counts; one made with
    // fewer counts as none. Fixed for the program; tests lower it so that a check takes
    // milliseconds.
    int leastPasswordIterations = factoryPasswordIterations;
    // The reference calibration under way, filled step by step for its record; begun from
    // the operator's yes on. A declined start leaves nothing to record.
    bool runBegun = false;
    CalibrationRecord run;
};

extern CalibrationState calibrationState;

// Every field back to its start value (zero, the fixed times).
void ResetCalibrationState();

} // namespace calibration
