#pragma once

// The calibration's messages as the operator reads them, spelled out here and not taken
// from the program's own constants, so that a changed text fails the tests. \n is a line
// break; blanks at either end count.

namespace calibtest {

inline constexpr char startCalibrationText[] =
    " Make sure that the sensor shines \n on the reference target with gloss factor 100 units! ";
inline constexpr char noProperPowerText[] =
    " Calibration can not be done. \n No proper power value can be find. \n Make sure that "
    "sensor shines on the reference \n with gloss factor 100 units. \n Make sure that the "
    "optical glasses are clean.";
inline constexpr char calibrationSuccessfulText[] =
    " Calibration successful! \n Calibration factors were sent to the EEPROM of the sensor. \n "
    "Press CALIBRATE TO OTHER SYSTEM to calibrate sensor to an other system.";
// After CALIBRATE TO OTHER SYSTEM: the comparison settings stay in the sensor's RAM.
inline constexpr char comparisonSettingsText[] =
    "The sensor now works with the comparison settings in its RAM: \n"
    "PMODE DYN, AVERAGE 4096, EVALMODE GF, TRIGGER CONT. \n"
    "They stay in force until you change them and SEND the parameters.";

} // namespace calibtest
