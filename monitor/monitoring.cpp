#include "monitor/monitoring.h"

#include "link/autosend.h"
#include "link/frame.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/reconnect.h"
#include "link/transactions.h"
#include "monitor/monitorpanel.h"
#include "panels/currentvalues.h"
#include "panels/panelswitch.h"
#include "panels/parthistory.h"
#include "params/conversions.h"
#include "params/sensorparameters.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/userint.h"

namespace monitor {

MonitorState monitorState;

namespace {

void ColourStartButton(int colour) {
    ui::SetCtrlAttribute(program::panelHandles.monitorpanel, uir::MONITORP::ButtonStartMonitor,
                         ui::attr::CmdButtonColor, colour);
}
} // namespace

void ResetMonitorState() {
    monitorState = MonitorState{};
}

void StartMonitoring() {
    link::StartAutoSend();
    link::transfer.poll = 1;
    while (link::transfer.poll == 1) {
        link::WaitAutoSendFrame();
        if (link::linkState.bytesToRead != 0) {
            continue;
        }
        link::GetRxBufData();
        if (params::wordBuffers.databuf[0] != link::ECHO_HEAD) {
            continue;
        }
        params::CopyDatatoVars();
        link::Panels().SetPanelData();
        panels::AddPart(params::measuredData.dataGfDouble, params::measuredData.dataPPDouble);
        ShowMonitorData();
    }
}

void RunMonitor() {
    if (monitorState.running) {
        return;
    }
    monitorState = MonitorState{};
    monitorState.running = true;
    panels::SetButtonsDimmed(1);
    ColourStartButton(panels::runningStartColour);
    // The operator may have left while the dimming was drawn.
    if (!monitorState.leaveRequested) {
        StartMonitoring();
    }
    link::StopAutoSend();
    panels::MarkValuesStopped();
    panels::TriggerLampOut();
    ColourStartButton(panels::idleStartColour);
    panels::SetButtonsDimmed(0);
    // Neither STOP nor leaving ended the loop: the line failed, and the main window with
    // its status line and the connection settings tells the operator so. While the lost
    // line is being retried the monitor stays, its values shown as not current and the
    // status beside them, for START once the sensor is back.
    const bool lineFailed = !monitorState.stopRequested && !monitorState.leaveRequested;
    const bool leave = monitorState.leaveRequested || (lineFailed && !link::Reconnecting());
    monitorState = MonitorState{};
    if (leave) {
        ChangePanelMonitor();
    }
}

} // namespace monitor
