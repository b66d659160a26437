#pragma once

namespace ui {

// Monotonic seconds since the program started. Every time-out and interval of the
// program is the difference of two readings, so a change of the wall clock never
// stretches or cuts a wait.
double Timer();

} // namespace ui
