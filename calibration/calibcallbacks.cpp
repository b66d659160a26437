/*
 * Fills the user interface's callback registry in one call, with RegisterBindings as the shared
 * loop for tables of names and functions, and then connects the calibration sequences to the
 * program's panels.
 */
#include "calibration/calibcallbacks.h"

#include "calibration/calibpanels.h"
#include "calibration/historypanel.h"
#include "calibration/programcalibpanels.h"

#include <QString>

namespace calibration {

namespace {

// Stateless: it only forwards to the program's panels.
ProgramCalibPanels programPanels;

} // namespace

void RegisterBindings(std::span<const panels::CallbackBinding> bindings) {
    for (const panels::CallbackBinding& b : bindings) {
        ui::RegisterCallback(QString::fromLatin1(b.name), b.function);
    }
}

void RegisterCalibrationCallbacks() {
    RegisterReferenceCallbacks();
    RegisterGridCallbacks();
    RegisterSendCallbacks();
    RegisterAxisCallbacks();
    RegisterHistoryCallbacks();
    RegisterExportCallbacks();
    // SetCalibPanels takes no ownership, so the object has static storage.
    SetCalibPanels(&programPanels);
}

} // namespace calibration
