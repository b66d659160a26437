#pragma once

// The teach table: its headings, number format, range and row colours by mode, teaching a
// row from the measured values, and the reset.

#include "params/sensorparameters.h"

#include <QString>

#include <array>
#include <cstdint>

namespace panels {

// Default tolerances TEACH DATA TO writes.
constexpr double normTolDefault = 25; // N TOL
constexpr double intTolStat = 100;    // I TOL with PMODE STAT
constexpr double intTolDyn = 20;      // I TOL with PMODE DYN
constexpr double gfTolDefault = 2.0;  // GF TOL
constexpr double ppTolDefault = 3.0;  // PP TOL, trigger SELF or EXT3

// Cell backgrounds: a column in use, and one the evaluation and trigger modes leave unused.
constexpr int usedCellColour = 0xFFFFFF;
constexpr int unusedCellColour = 0xE3E6EA;

// Row-label colours: a vector the sensor evaluates (rows 1 to MAXVEC-No.) and one it skips.
constexpr int rowInUseColour = 0x008000;
constexpr int rowUnusedColour = 0xFF0000;

// True for the trigger modes that measure a profile (SELF, EXT3): PP TOL is used then.
constexpr bool TriggerHasProfile(uint16_t trigger) {
    return trigger == 1 || trigger == 4;
}

// The column headings for an evaluation and trigger mode. False for an evaluation mode
// other than 0 (NORM/INT) and 1 (GF): the headings stay as they are.
bool TableHeadings(uint16_t evalmode, uint16_t trigger, std::array<QString, 4>* headings);

// The largest cell value the evaluation mode carries to the sensor in one word: whole
// numbers up to 65535 in NORM/INT, tenths up to 6553.5 in GF.
double TableMaximum(uint16_t evalmode);

// What TEACH DATA TO writes into a row: in NORM/INT the NORM and INT values with their
// default tolerances; in GF the gloss factor with its tolerance and, in the profile modes,
// the PP tolerance, the other cells kept. False (row untouched) for another evaluation mode.
bool TeachRow(uint16_t evalmode, uint16_t pmod, uint16_t trigger, const params::MeasuredData& data,
              double row[4]);

// --- Operations on the panels ---------------------------------------------------------

// Digits after the point and the range of every cell for the evaluation mode (0 digits
// up to 65535, or 1 digit up to 6553.5); a cell above the new range comes down to its top.
void SetTableFormat(uint16_t evalmode);

// Writes the measured values and default tolerances into the row chosen by No. and steps
// No. on when AUTO INC is set.
void TeachDataTo();

// Every cell 0, No. 0.
void ResetTable();

// Colours the row labels by MAXVEC-No.: rows 1 to maxno green, the rest red.
void ColourRowLabels();

// The column headings for the evaluation and trigger mode on the parameter panel.
void SetTableHeadings();

// Headings for the evaluation and trigger mode, the MAXVEC-No. check, the row colours.
void InitTableLabel();
// The same without the MAXVEC-No. check, for a set the program itself changed: the check
// is a notice about the operator's own entries.
void SetTableLabels();

} // namespace panels
