#include "calibration/calibcallbacks.h"

#include "calibration/calibpanels.h"
#include "calibration/programcalibpanels.h"

namespace calibration {

namespace {

// Stateless: it only forwards to the program's panels.
ProgramCalibPanels programPanels;

} // namespace

void RegisterCalibrationCallbacks() {
    RegisterReferenceCallbacks();
    RegisterGridCallbacks();
    RegisterSendCallbacks();
    RegisterAxisCallbacks();
    SetCalibPanels(&programPanels);
}

} // namespace calibration
