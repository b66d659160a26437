#pragma once

namespace recorder {

// The callbacks of the recorder panel, the recorder graph panel and the main panel's
// RECORDER button, registered by the names the panel file binds.
void RegisterRecorderCallbacks();

} // namespace recorder
