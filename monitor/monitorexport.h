#pragma once

namespace monitor {

// PNG..., CSV... and REPORT... of the monitor panel.
void RegisterMonitorExportCallbacks();

} // namespace monitor
