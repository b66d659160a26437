#pragma once

// The recorder graph panel: the course of one chosen signal over the frames of a
// recording, and displays of the latest values. Each of the graphs draws the
// polyline of its signal's GraphTrace (graphtrace.h), so memory and redraw time stay
// bounded over recordings of any length.

namespace recorder {

// Clears the graphs and their traces; the next frame is drawn at x = 0.
void InitPanelGraph();
// The latest values into the displays (and the big GF and vector displays); one point
// per signal; the visible graph redrawn.
void SetPanelGraphData();
// Shows the graph of the signal chosen with SIGNAL (CH_REF for a value outside 0-7) and
// hides the others.
void SetGraphVisible();

// The signal the SIGNAL ring chooses, after the ring's rule.
int SelectedSignal();
// The graph control and trace colour of a signal.
int GraphOfSignal(int signal);
int ColourOfSignal(int signal);

} // namespace recorder
