#pragma once

// The profile chart of the scope panel: the profile of the last piece with its PP, on a
// fixed scale or fitted to the profile.

namespace panels {

void HideProfileChart();
void ShowProfileChart();

// Shows PP and draws the last profile: on the fixed scale 0-200 with all 150 points, or
// with auto-zoom (scaleprof = 1) the valid points only, both axes fitted to them.
void ShowProfile();

} // namespace panels
