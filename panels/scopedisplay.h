#pragma once

// The scope panel's side of the live values: the displays, the rolling chart buffers and
// the chart of the chosen signal.

namespace panels {

// A channel's display and bar while the channel is at its limit (4095).
inline constexpr int channelAtLimitColour = 0xFF8C00;

// The measured values of the last data frame into the scope's displays and bars, the big
// GF display (green, or red when no vector was recognised), the big vector display and
// the raw GF display of the calibration grid; then one sample onto every chart buffer
// (with the tolerance band of the chosen SOURCE from the teach-table row in No.) and onto
// the gloss-factor history. A channel at its limit is marked on its display and bar.
void SetPanelData();

// Draws the chart of the chosen SOURCE from its buffer, on its fixed Y range or, with
// auto-zoom, on the range of the buffer's contents. A SOURCE outside 0-3 draws nothing.
void ShowGraph();

// Shows the displays and the chart that belong to the chosen SOURCE and hides the others.
// A SOURCE outside 0-3 changes nothing.
void DispVis();

// The SOURCE selector, read into scopeState.source.
int ReadSource();

} // namespace panels
