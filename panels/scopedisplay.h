#pragma once

// The scope panel's side of the live values: displays, the chart of the chosen signal
// and the profile chart.

namespace panels {

// The measured values of the last data frame into the scope's displays and bars, the big
// GF display (green, or red when no vector was recognised), the big vector display and
// the raw GF display of the calibration grid.
void SetPanelData();

// Appends the last frame to the chart of the chosen SOURCE: the signal and its tolerance
// band from the teach-table row selected by No.:, or the three channels for RAW.
void ShowGraph();

void HideProfileChart();
void ShowProfileChart();

// Shows PP and draws the last profile on the fixed scale (0-200, all 150 points).
void ShowProfile();

} // namespace panels
