/*
 * Holds the one installed panel receiver, which is never null, so Panels() can return a reference.
 */
#include "calibration/calibpanels.h"

namespace calibration {

namespace {

CalibPanels nothingShown;
CalibPanels* installed = &nothingShown;

} // namespace

void SetCalibPanels(CalibPanels* panels) {
    installed = panels != nullptr ? panels : &nothingShown;
}

CalibPanels& Panels() {
    return *installed;
}

} // namespace calibration
