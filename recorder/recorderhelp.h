#pragma once

// The recorder's texts: help on a right click (title "INFO!") and the questions and
// warnings of a recording. Leading and trailing blanks belong to the texts.

namespace recorder {

inline constexpr char InfoButtonRecorder[] = " Switch to data recorder.";
inline constexpr char InfoEditSelectDataRec[] = " Select how to record data frame. ";
inline constexpr char InfoEditInterval[] =
    " Choose a even interval for recording. \n Minimum interval is 1 second. ";
inline constexpr char InfoEditRecVal[] = " Choose how many Data should be recorded. ";
inline constexpr char InfoDispRecordTime[] =
    " Displays the time for recording \n when all VALUES will be recorded.";
inline constexpr char InfoDispRecordedValues[] = " Displays how many values are already recorded.";
inline constexpr char InfoDispRemaining[] = " Displays how many values remain to be recorded.";
inline constexpr char InfoButtonStartRecord[] = " Start data record.";
inline constexpr char InfoButtonStopRecord[] = " Stop data record.";
inline constexpr char InfoButtonManualRecord[] =
    " Record one frame manually \n and append to existing file. ";
inline constexpr char InfoButtonSelRecFile[] = " Select a record file for data save. ";
inline constexpr char InfoDispRecFile[] = " Shows the path of the record file. ";

// Graph panel.
inline constexpr char InfoButtonShowGraph[] = " Open panel with graphical display.";
inline constexpr char InfoButtonGpClose[] = " Close PANEL and return to MAIN PANEL. ";
inline constexpr char InfoEditSignal[] = " Select Signal to be displayed in the graph. ";
inline constexpr char InfoPanelGraphGraph[] = " Displays the signals selected with SIGNAL. ";

inline constexpr char attentionTitle[] = "ATTENTION!";
inline constexpr char infoTitle[] = "INFO!";
inline constexpr char rightFileQuestion[] =
    "Are you sure, that you have selected the right file name?";
// The warning before a timed recording and after choosing an existing file (36 blanks
// before the line break), and before a triggered recording (42 blanks).
inline constexpr char fileNotOpenWarning[] =
    " Make sure, that the file is not opened by any other program."
    "                                    \n Otherwise it can not be saved.";
inline constexpr char fileNotOpenWarningTriggered[] =
    " Make sure, that the file is not opened by any other program."
    "                                          \n Otherwise it can not be saved.";
inline constexpr char fileSavedText[] = "File has been saved!";
inline constexpr char noFileNameText[] = "No filename was choosen! \nRecording will not be done! ";
inline constexpr char fileExistsQuestion[] =
    "File already exist! \nDo you want to select existing file?";

} // namespace recorder
