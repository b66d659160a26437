#pragma once

namespace recorder {

// PNG... and CSV... of the recorder graph panel.
void RegisterGraphExportCallbacks();

} // namespace recorder
