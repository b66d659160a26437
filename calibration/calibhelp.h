/*
 * Holds only text constants, with no logic. As inline constexpr arrays they are one object with
 * one address across the whole program, however many sources include them.
 */
#pragma once

// The help texts of the calibration panels, shown on a right click; leading and trailing
// blanks belong to the texts. Each is named Info plus its control.

namespace calibration {

inline constexpr char InfoButtonCalibrate[] = " Switch to sensor calibration. ";
inline constexpr char InfoButtonStartCalib[] = " Starts calibration with Reference 100 units. ";
// The limits are those of the full table, which covers raw GF 0.0 .. 2000.0;
// CalculateCalibrationTable refuses a raw value outside them.
inline constexpr char InfoButtonCalibToOtherSystem[] =
    " When calibration with REF=100 was OK, \n a calibration to an other system can be done. \n "
    "ATTENTION! BIAS only works within GF=0 and GF=2000.";
// A row counts as unused only when both of its cells are -1; with one cell set and the other at -1
// the calculation stops with GridFault::HalfRow.
inline constexpr char InfoGridMeasuredValues[] =
    " Insert measured values. \n ATTENTION!!! Fill not used cells with -1.";
inline constexpr char InfoButtonAssignCal2[] =
    " Assigne GF RAW value to selected cell in column PELKO. \n Select cell to be assigned with "
    "left mouse click.";
inline constexpr char InfoButtonResetCalibTable[] = " Set all Cells to -1 (not selected) ";
inline constexpr char InfoButtonCalcCalibData[] = " Calculate calibration Data an display in graph.";
inline constexpr char InfoButtonGetFileFromDisk[] = " Get calibration table from disk.";
inline constexpr char InfoButtonSaveFileToDisk[] = " Save calibration table to disk.";
inline constexpr char InfoGraphCalibBuf[] =
    " Displays line of best fit. \n Left double click enables to scale X and Y axis.";
inline constexpr char InfoButtonSendCalibData[] =
    " Calibration Datas are send to the EEPROM of the senor.";


// The reference tile and the calibration history (the program's own controls).
inline constexpr char InfoEditRefValue[] =
    " The gloss value the reference tile is certified for. \n Kept for the calibration records.";
inline constexpr char InfoEditRefTile[] =
    " The identification of the reference tile (for example its serial number). \n Kept for "
    "the calibration records.";
// The due date itself still counts as valid: RecordWarnings warns only when the calibration's date
// is later.
inline constexpr char InfoEditRefDue[] =
    " The date the tile's certificate runs out, as YYYY-MM-DD. \n A calibration after it is "
    "marked on its certificate.";
// This order is the reverse of the file's, where records are appended and ReadHistory returns the
// oldest first.
inline constexpr char InfoButtonCalibHistory[] =
    " Show the calibration history: every reference calibration and every table sent, \n "
    "newest first, with its certificate.";
inline constexpr char InfoEditHistoryRecord[] = " Select the record to be shown.";
inline constexpr char InfoDispHistoryRecord[] = " Shows the selected record.";
inline constexpr char InfoButtonSaveCertificate[] =
    " Save the certificate of the selected record as a PDF. \n Shortcut Key: Ctrl+S. ";
inline constexpr char InfoButtonCloseHistory[] = " Close the calibration history.";

} // namespace calibration
