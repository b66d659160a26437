#pragma once

#include <functional>

namespace ui {

// Handles the user-interface events that are pending and returns at once.
void ProcessSystemEvents();

// Keeps handling events until done() holds or limitSeconds have passed since the call,
// and returns done()'s last answer. Between events the thread sleeps in the event loop:
// it wakes for incoming bytes, a timer, user input or the deadline, never spins.
// done() is asked before the first sleep and after every batch of events.
bool WaitUntil(const std::function<bool()>& done, double limitSeconds);

// Waits the given time while the user interface stays alive (the sensor exchanges'
// pauses and the live loop's 10 ms breather). Ends within the system's timer slack of the
// time (ui/wakeup.h), not at the next whole millisecond.
void Pause(double seconds);

// When the pause now running ends, in Timer() seconds; 0 outside a pause.
double PauseEnds();

// Runs hook as each pause begins, before the pause handles any event (the window paints
// held back from the end of the pause before: ui/repaintpacer.h). Replaces an earlier hook.
void OnPauseStart(std::function<void()> hook);

// Blocks the thread for the given time without handling any event. Only for the rare
// pause that must not let callbacks run in between.
void SleepWithoutEvents(double seconds);

} // namespace ui
