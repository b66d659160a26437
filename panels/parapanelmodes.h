#pragma once

// How the panels follow the evaluation mode, the trigger mode and the external-teach
// switch of the parameter panel.

namespace panels {

// Adapts the panels to the evaluation mode on the parameter panel: NORM/INT shows the
// NORM signal, whole numbers in the teach table, INTLIM usable, BIAS dimmed and no
// calibration button; GF shows the GF signal, tenths in the table, BIAS usable, INTLIM
// dimmed and the calibration button. The POWER slide follows PMODE (dimmed in DYN).
// Ends with InitExteach, InitTrigger and DispVis (the scope's view of the SOURCE set here).
void InitEval();

// Adapts the TRIGGER list to the external-teach switch: with external teach off it holds
// CONT, SELF and EXT1-EXT4 (values 0-5); with it on only CONT and SELF, and an external
// trigger mode on show falls back to CONT.
void InitExteach();

// Adapts the panels to the trigger mode: external teach only in CONT and SELF, averaging
// not in SELF and EXT3, ST TRSH only in SELF, the profile range, PROFILE button and PP
// display only in the profile modes SELF and EXT3, the trigger LED in every mode but CONT,
// the MONITOR button in GF evaluation with a trigger. Ends with InitTableLabel.
void InitTrigger();

// Shows a set that was just received or loaded: the external-teach switch first, so the
// TRIGGER list can hold the received trigger mode, then the values, then the adaptations.
void ShowReceivedSet();

// Shows a set the program itself changed (the calibrations drive the sensor with settings
// of their own and put the operator's back): as a received set, so that what is dimmed or
// shown follows the values on view, but without the MAXVEC-No. notice, which is about the
// operator's own entries. The variables keep the set exactly as the program made it (the
// program sends them next), and the scope's SOURCE changes only with the evaluation mode.
void ShowChangedSet();

} // namespace panels
