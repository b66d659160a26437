#pragma once

// The callbacks of the calibration: the main panel's CALIBRATE button, the reference
// calibration panel, the grid and graph panels, the password panel and the axis-scaling
// dialog, registered by the names the panel file binds.

#include "panels/callbacks.h"

#include <span>

namespace calibration {

// Every calibration callback, and the calibration panels' side of the sequences
// (calibpanels.h); call before the panels are loaded.
void RegisterCalibrationCallbacks();

// Registers each name with its function.
void RegisterBindings(std::span<const panels::CallbackBinding> bindings);

// One registration per panel file.
void RegisterReferenceCallbacks();
void RegisterGridCallbacks();
void RegisterSendCallbacks();
void RegisterAxisCallbacks();
void RegisterExportCallbacks();

} // namespace calibration
