#pragma once

// The monitoring loop: the sensor sends one data frame per passing part by itself, and
// each frame goes to the displays, the history and the trend.

namespace monitor {

// Where the monitor's own exchanges stand: the loop with its closing StopAutoSend.
struct MonitorState {
    bool running = false;        // the start button's callback is under way
    bool stopRequested = false;  // STOP was pressed meanwhile
    bool leaveRequested = false; // the operator left the monitor meanwhile
};

extern MonitorState monitorState;

void ResetMonitorState();

// Tells the sensor to send by itself, then takes every whole frame it sends while
// poll = 1: CopyDatatoVars, SetPanelData (which feeds the history), ShowMonitorData.
// There is no time-out: without parts passing the loop waits until stopped.
void StartMonitoring();

// The start button's work: dimming, the loop, StopAutoSend, undimming; the button is red
// while it runs. When the operator left the monitor meanwhile, the main panel comes back
// once the sensor was told to stop; so it does when the line failed, where the status
// line shows the time-out and the connection settings are open.
void RunMonitor();

} // namespace monitor
