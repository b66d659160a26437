/*
 * Holds the wording shown to the operator as constant character arrays, some for a single control
 * and some shared by a group, and declares the function that puts them on screen. Callbacks hand
 * an array to ShowHelp on a right click; a control with no other reaction passes it to
 * HelpOnlyCallback as a template argument. That second use needs named constants at namespace
 * scope, because a string literal cannot be a template argument. ShowHelp reads the bytes as
 * Latin-1, so a character saved as UTF-8 with more than one byte would come out garbled.
 */
#pragma once

// The help texts the operator gets by right-clicking a control of the main panel, the
// scope, the parameter panel and the teach table. Leading and trailing blanks belong to
// the texts. Each is named Info plus its control.

namespace panels {

// Default title of ShowHelp, so a caller can pass the text alone.
inline constexpr char helpTitle[] = "INFO!";
// The gloss-factor display has always said "Info".
inline constexpr char helpTitleGF[] = "Info";

// Main panel.
inline constexpr char InfoButtonConnect[] = " Switch to connection settings.";
inline constexpr char InfoButtonPara[] = " Switch to sensor parameters.";
inline constexpr char InfoButtonTeachTable[] = " Switch to vector teach table.";
// Adjacent literals are joined with nothing between them, so a blank at a break has to stand
// inside one of the pieces, and a new line needs its own \n. The select button named here decides
// link::transfer.target, which CBF_ButtonSend reads when it is pressed.
inline constexpr char InfoButtonSend[] =
    " All the parameters of the PC-User-Interface are transferred to the sensor or to a "
    "selectable file. \n The target of the parameter transfer is determined by the select "
    "button (RAM, EEPROM, FILE). \n Shortcut Key: F9. ";
// The same choice serves the other direction: with FILE, CBF_ButtonGet reads through
// ReadParaFromFile, otherwise through link::GetPara.
inline constexpr char InfoButtonGet[] =
    " Sensor or file parameters are transferred to the PC-User-Interface. \n The source of "
    "the parameter transfer is determined by the select button (RAM, EEPROM, FILE). \n "
    "Shortcut Key: F10. ";
inline constexpr char InfoButtonGo[] =
    " Starts data transfer (CH_REF, CH_DIR, CH_DIF, NORM, INT, V-No:) from sensor to PC. \n "
    "The data are shown in the displays, bars and in the graph.\n Shortcut Key: F11. ";
inline constexpr char InfoButtonStop[] =
    " Stops data transfer from sensor to PC.\n Shortcut Key: F12. ";
// Shared by the three memory buttons. It speaks of source and target because one choice serves
// both GET and SEND.
inline constexpr char InfoSelectTarget[] =
    " Select the source respectively the target for the parameter transfer.";

// Scope panel.
inline constexpr char InfoButtonProfile[] = " Get Profile, of whole piece. ";
inline constexpr char InfoSelectSource[] = " Select a signal to be displayed in the graph.";
// Example: CH_DIR = 3000 and CH_DIF = 1000 give 3000 * 1000 / 4000 = 750. For channel values that
// are not negative the result runs from 0 (CH_DIR is 0) to 1000 (CH_DIF is 0); with both at 0 the
// formula has no value.
inline constexpr char InfoDispNorm[] =
    " Displays the calculated norm value. \n Formula for calculation: NORM = "
    "(CH_DIR*1000)/(CH_DIR+CH_DIF).";
// The mean of two channels; CH_REF does not enter. Example: CH_DIR = 3000 and CH_DIF = 1000 give
// 4000 / 2 = 2000.
inline constexpr char InfoDispINT[] =
    " Displays the intensity arriving at the receivers. \n Formula for calculation: INT = "
    "(CH_DIR+CH_DIF)/2.";
inline constexpr char InfoDispCh[] = " Displays the current intensity of CH_REF, CH_DIR, CH_DIF. ";
inline constexpr char InfoBarCh[] = " Displays the RAW values of CH_REF, CH_DIR  and CH_DIF.";
inline constexpr char InfoDispGF[] =
    " Displays the current gloss factor. \n Double click opens a big display. \n Close the "
    "big display with a right mouse click.";
// Table rows count from 0 to 30, so 255 cannot be mistaken for a row.
inline constexpr char InfoDispVec[] =
    " Displays the currently detected vector number \n in accordance with the row in the "
    "TEACH TABLE. \n\n If no vector is detected, V-No: is 255.";
inline constexpr char InfoDispPP[] = " Displays the peak to peak value of the current profile.";
inline constexpr char InfoDispStatus[] = " Displays serial interface status messages.";
inline constexpr char InfoGraphSignal[] = " Displays a signal selected with SOURCE.";
inline constexpr char InfoGraphGF[] =
    " Displays the GLOSSY FACTOR. \n Left mouse double click on the Y-AXIS starts an auto "
    "zoom. \n Left mouse click scales the Y-AXIS fix.";
inline constexpr char InfoGraphProfile[] =
    " Displays the current profile of the last piece.\n Left mouse double click starts an "
    "auto zoom of X and Y Axis. \n Left mouse click scales the AXIS fix.";

// Parameter panel.
inline constexpr char InfoSlidePower[] =
    " Select the intensity of the transmitter LED. \n 0 = no intensity,  1000 = full "
    "intensity.";
// STAT goes with a pmod of 0 and DYN with a nonzero one: CBF_EditPmode dims the power slide for
// the latter. The blanks after a \n indent a continued line beneath its entry.
inline constexpr char InfoEditPmode[] =
    " Select the operating mode of automatic power correction at the transmitter unit. \n\n "
    "STAT: Transmitter power is constantly kept at the POWER-SLIDER value. \n\n DYN : "
    "Transmitter power is dynamically tuned in accordance with the amount of radiation that "
    "\n       is diffusely reflected from the target. Sensor should not exceed the dynamic "
    "range.";
inline constexpr char InfoEditAverage[] =
    " Select the number of scanning values (measurement values) \n over which the raw "
    "signal is averaged.";
// Used for the evaluation mode and the external teach control alike.
inline constexpr char InfoSeeManual[] = "See Manual.";
inline constexpr char InfoEditHold[] =
    " Select the minimum pulse length \n when a digital output changes.";
// Example: with a limit of 500, CH_DIR = 600 and CH_DIF = 200 give INT = 400, which is below it,
// so V-No: becomes 255. An INT of exactly 500 does not fall below the limit.
inline constexpr char InfoEditIntlim[] =
    " Select an intensity limit. \n Evaluation is stopped, if the current intensity INT "
    "falls below this limit. \n ERROR STATE is output (V-No: = 255).";
// The number is a count, not a row: 5 means rows 0 to 4, and 31 means rows 0 to 30. The limit
// depends on OUTMODE, so the wording here and in InfoEditDigitalOutmode has to agree.
inline constexpr char InfoEditMaxNo[] =
    " Select the number of vectors in the TEACH TABLE to be checked (beginning from row 0). "
    "\n Aktive rows are labelled green, inaktive are labelled red. \n If OUTMODE = BINARY "
    "the maximum number of vectors to be checked is 31. \n If OUTMODE = DIRECT HI or DIRECT "
    "LO the maximum number of vectors is 5.";
// Five outputs can form 2^5 = 32 patterns; rows 0 to 30 use 31 of them and leave the one with all
// five bits set. The DIRECT modes spend one output on each row, hence the limit of 5.
inline constexpr char InfoEditDigitalOutmode[] =
    " Select how to control the 5 digital outputs. \n\n BINARY   : If a vector (row 0-30 in "
    "the TEACH TABLE) is detected, \n            this vector is displayed in V-No: and is "
    "set binary to the digital outputs (OUT0-OUT4). \n\n DIRECT LO: The maximum number of "
    "vectors to be taught is 5. \n            If a vector (row 0-4 in the TEACH TABLE) is "
    "detected, \n            the special digital output is set to LO, all others are HI. "
    "\n\n DIRECT HI: The maximum number of vectors to be taught is 5. \n            If a "
    "vector (row 0-4 in the TEACH TABLE) is detected, \n            the special digital "
    "output is set to HI, all others are LO. \n\n If no vector is detected, V-No: is 255.";
// EXT1 and EXT2 both evaluate while IN0 is high and differ in what is output once it goes low: the
// last row or the fail condition. SELF and EXT3 evaluate when the trigger ends, averaging over its
// length; these are the two modes for which InfoProfileBegEnd offers a profile range.
inline constexpr char InfoEditTrigger[] =
    " Select the trigger mode for the sensor. \n\n CONT: Continuous evaluation (no trigger "
    "event required). \n\n SELF: Self Trigger, when CH_DIR goes higher than ST TRSH "
    "-->internal trigger. \n       Average will be calculated dynamically, dependent on the "
    "high time of internal trigger. \n       Evaluation will be done when internal trigger "
    "goes low. \n       The detected row (vector) will be hold at the output. \n\n EXT1: "
    "Evaluation will be done during external trigger (IN0) is high. \n       When external "
    "trigger goes low, the last detected row (vector) will be hold at the output. \n\n "
    "EXT2: Evaluation will be done during external trigger (IN0) is high. \n       When "
    "exernal trigger goes low, fail condition is output. \n\n EXT3: Average will be "
    "calculated dynamically, dependent on the high time of the external trigger (IN0). \n  "
    "     Evaluation will be done when external trigger (IN0) goes low. \n       The "
    "detected row (vector) will be hold at the output. \n\n EXT4: Transmitter is aktiv when "
    "trigger (IN0) is high. \n\n LED TRIG is green when the sensor is triggered.";
// Shared by the begin and end fields. Example: with a range of 200 to 600, a value of 200 gives 4
// mA or 0 V, and 600 gives 20 mA or 10 V.
inline constexpr char InfoAnaOutBegEnd[] =
    " Select how to control the analog outputs. \n Current output goes from 4mA to 20mA in "
    "the selected range. \n Voltage output goes from 0V to 10V in the selected range.";
inline constexpr char InfoEditBias[] =
    "Bias for gloss factor. \nSensor is calibrated with factory settings furthermore the "
    "sensor \ncan be calibrated to another system by the operator (See Manual). \n\nOFF: GF "
    "= GF without bias. \nOCAL: GF = GF value with bias to an other system. \nFCAL: GF = GF "
    "value with bias to factory settings.";
// Only the effect of the threshold depends on SELF: GetPanelValues reads the field into the
// parameter set whatever the trigger mode.
inline constexpr char InfoEditStTrsh[] =
    " The sensor will be triggered internally, when CH_DIR \n goes higher than self trigger "
    "treshold (ST TRSH) \n and TRIGGER=SELF is selected.";
// Shared by both ends of the range, which are percentages rather than sample numbers.
inline constexpr char InfoProfileBegEnd[] =
    " Select the profile range in [%], when \n TRIGGER=SELF or TRIGGER=EXT3. \n Push "
    "PROFILE to show the result.";

// Teach-table panel.
inline constexpr char InfoButtonTeachDataTo[] =
    " Current measured values are assigned to the \n TEACH TABLE row selected in the No.: "
    "function field.";
inline constexpr char InfoButtonResetTable[] = " Reset the TEACH TABLE. \n All cells are set to 1.";
// Rows are numbered from 0 for the operator, while the cells of the table control are addressed
// from 1: row 0 here is row 1 in GetPanelValues.
inline constexpr char InfoEditNo[] =
    " Select the current number of a row in the TEACH TABLE for TEACH DATA TO.";
inline constexpr char InfoRadioInc[] = " Auto increment of Edit Field No.:";

// Shows a help text in the popup the operator acknowledges; changes nothing else.
void ShowHelp(const char* text, const char* title = helpTitle);

} // namespace panels
