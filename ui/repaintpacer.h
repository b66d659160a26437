#pragma once

// Painting follows the screen, not the data. A live loop, a triggered recording or the
// monitor may put a thousand frames a second into the displays and charts. Every frame
// goes into the values and buffers at once; each change only marks its widget for
// repaint (update, never repaint), and a window gathers the marks of all its widgets until
// it is painted. The pacer holds each window's paint until a refresh interval has passed
// since the one before, so every widget is painted at most 60 times a second whatever the
// frame rate, and the paint that follows the last frame shows exactly what it left.
//
// A paint takes time the live loop's 10 ms pause may not have: a window whose paint falls
// due in the last moments of a pause (less left than its last paint took) is painted at
// the start of the next pause instead, just after the next frame went into the data, so
// the pause ends on time. Should no pause follow, it is painted a refresh interval after
// the pause's end.
//
// Drawing that is costly to prepare from the data (a recorder graph's polyline, built
// anew from a trace that grows with every frame) is prepared through PrepareAtRefresh
// rather than for every frame.

#include <functional>

class QWidget;

namespace ui {

// The shortest time between two paints of one window, in seconds: one refresh of a 60 Hz
// screen.
inline constexpr double repaintInterval = 1.0 / 60.0;

// Paces the paints of a window (every panel that is a window of its own: the main panel,
// the big displays, the monitor). Further calls for the same window do nothing.
void PaceRepaints(QWidget* window);

// Paints the windows held back from the end of the pause before (run as a pause begins,
// installed by PaceRepaints).
void PaintHeldForNextPause();

// Runs prepare, which draws a control's picture anew from its data, at most once per
// refresh interval: at once when the control's last preparation is that long ago,
// otherwise as soon as it is. A request that finds an earlier one waiting replaces it, so
// the last request is always served and the picture ends exact.
void PrepareAtRefresh(int panel, int control, std::function<void()> prepare);

// Serves every waiting preparation now (the graph is about to be read or shown anew).
void PrepareWaitingNow();

} // namespace ui
