#pragma once

// Everything the program keeps between calls, put back as before start-up: the state of
// the link, the parameters, the panels, calibration, recorder and monitor, and the user
// interface with its callbacks. One list for every test that starts the program, so a
// state added to the program is reset by all of them or by none.

#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "ui/callbacks.h"
#include "ui/userint.h"
#include "branding/logo.h"
#include "calibration/calibstate.h"
#include "link/linkstate.h"
#include "monitor/controlchart.h"
#include "monitor/monitoring.h"
#include "panels/chartbuffers.h"
#include "panels/parthistory.h"
#include "params/sensorparameters.h"
#include "recorder/recorderstate.h"

namespace programtest {

inline void ResetProgramState() {
    link::ResetLinkState();
    params::ResetParameterState();
    program::ResetProgramPaths();
    program::ResetPanelHandles();
    branding::ResetLogoState();
    panels::ResetScopeState();
    panels::ResetPartHistory();
    calibration::ResetCalibrationState();
    recorder::ResetRecorderState();
    monitor::ResetMonitorState();
    monitor::ResetControlChart();
    ui::ResetUserInterface();
    ui::ClearCallbacks();
    ui::ClearPanelContracts();
}

} // namespace programtest
