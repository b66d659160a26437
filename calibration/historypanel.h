#pragma once

// The reference tile on the calibration panel and the calibration history's window.

namespace calibration {

// The kept reference tile into its fields on the calibration panel.
void ShowReferenceTile();

// The history read anew into its window, the newest record chosen, and the window shown.
void ShowHistory();

void RegisterHistoryCallbacks();

} // namespace calibration
