#pragma once

// How the panels follow the evaluation mode and the external-teach switch of the
// parameter panel.

namespace panels {

// Adapts the panels to the evaluation mode on the parameter panel: NORM/INT shows the
// NORM signal, whole numbers in the teach table, INTLIM usable, BIAS dimmed and no
// calibration button; GF shows the GF signal, tenths in the table, BIAS usable, INTLIM
// dimmed and the calibration button. The POWER slide follows PMODE (dimmed in DYN).
// Ends with InitExteach.
void InitEval();

// Adapts the TRIGGER list to the external-teach switch: with external teach off it holds
// CONT, SELF and EXT1-EXT4 (values 0-5); with it on only CONT and SELF, and an external
// trigger mode on show falls back to CONT.
void InitExteach();

// Shows a set that was just received or loaded: the external-teach switch first, so the
// TRIGGER list can hold the received trigger mode, then the values, then the adaptations.
void ShowReceivedSet();

} // namespace panels
