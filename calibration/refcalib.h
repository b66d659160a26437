#pragma once

// The reference calibration on the gloss-100 target: the power search, the final
// measurement and the confirmation that makes the sensor keep its calibration factors;
// and the parameter frames the calibration sends. Every exchange goes through the link's
// steps (a failed one ends in the time-out reaction: "TIMEOUT", the interface panel).

#include "params/sensorparameters.h"

#include <QString>

namespace calibration {

inline constexpr char titleStartCalibration[] = "START CALIBRATION!";
inline constexpr char textStartCalibration[] =
    " Make sure that the sensor shines \n on the reference target with gloss factor 100 units! ";
inline constexpr char textNoProperPower[] =
    " Calibration can not be done. \n No proper power value can be find. \n Make sure that "
    "sensor shines on the reference \n with gloss factor 100 units. \n Make sure that the "
    "optical glasses are clean.";
inline constexpr char textCalibrationSuccessful[] =
    " Calibration successful! \n Calibration factors were sent to the EEPROM of the sensor. \n "
    "Press CALIBRATE TO OTHER SYSTEM to calibrate sensor to an other system.";

// The 16 scalar parameters to the sensor's RAM (ORD_SENDPARA, no teach-table rows);
// the caller waits for the echo with CheckEcho(18).
void SendCalibPara();

// Entering the calibration: the operator's pmod, average, evalmode and trigger are saved
// (the parameter panel's values must be in the variables already) and calibok = 0.
void SaveOperatorSettings();

// Asks the operator, then searches the power in ten steps, measures once more at average
// 32768 when the result is acceptable, and puts the operator's settings back with the
// power found. Returns false when the operator declined or the search ended early on a
// failed exchange (then the search settings stay in the variables).
bool StartCalibrationRef100();

// The final measurement at the power found; calibok = 1 when it succeeds.
void CalibCanBeDone();

// With calibok = 1: ORD_CALIBREF with the power and the final CH_DIR and CH_REF.
void ConfirmCalibration();

// The operator is told what the comparison settings did to the sensor: they stay in force
// after the calibration (nothing puts the operator's back). The settings named are those
// the sensor echoed, taken from the set sent, so the notice says what the sensor has.
QString ComparisonNotice(const params::SensorParameters& sent);
// The comparison settings were not echoed (the time-out reaction has run).
inline constexpr char textComparisonNotEchoed[] =
    "The sensor did not confirm the comparison settings: its RAM may still hold the "
    "previous ones. Check the connection, then press CALIBRATE TO OTHER SYSTEM again.";

// One run of the start button between its colouring: the search, then the confirmation
// and the success message when the search completed with calibok = 1.
void RunReferenceCalibration();

// The settings for comparing with another system (pmod 1, average 4096, GF, CONT) onto
// the parameter panel and into the sensor's RAM; gridok = 0 when the sensor echoed them.
void SendComparisonSettings();

} // namespace calibration
