#pragma once

namespace panels {

// Face colours of the panel-switch buttons: the button of the panel on show is grey, the
// others light grey.
constexpr int activeSwitchColour = 0xC0C0C0;
constexpr int idleSwitchColour = 0xE0E0E0;

// Face colours of a button that starts a run (calibration, recording, monitoring): red
// while the run goes on, light grey otherwise.
constexpr int runningStartColour = 0xFF0000;
constexpr int idleStartColour = 0xE0E0E0;

// Panel numbers of the left slot, as the switch buttons name them.
enum : int {
    PANEL_INTERFACE = 1,
    PANEL_PARAMETERS = 2,
    PANEL_TEACHTABLE = 3,
    PANEL_CALIBRATION = 4,
    PANEL_RECORDER = 5,
};

// Shows panel n (1-5) in the left slot and highlights its switch button. Every other
// working panel of the left slot, and the calibration table graph of the right slot, is
// hidden first; a number outside 1-5 leaves the left slot empty. Showing the interface
// panel dims its accept and baud-rate buttons: the settings on it are not proven yet.
void ShowChildPanel(int n);

// Dims (1) or undims (0) every control that starts an exchange with the sensor or changes
// what one uses, so that no second exchange can start while one waits for its reply.
// Stop buttons, panel switches, the parameter and teach-table panels and the scope's
// source and charts stay usable. There is no nesting: 0 undims the whole list. Pending
// events are handled once so the change is drawn before the caller's exchange starts.
void SetButtonsDimmed(int d);
// The list is dimmed now: an exchange is under way.
bool ButtonsDimmed();

} // namespace panels
