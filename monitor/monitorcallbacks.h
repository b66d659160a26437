#pragma once

namespace monitor {

// The callbacks of the monitor panel and the main panel's MONITOR button, registered by
// the names the panel file binds; call before the panels are loaded.
void RegisterMonitorCallbacks();

} // namespace monitor
