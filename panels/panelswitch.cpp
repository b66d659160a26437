/*
 * Switches the panel shown in the left slot, and dims or undims the controls that must rest during
 * an exchange with the sensor. Both jobs walk fixed tables of panel and control pairs and look up
 * the panel handles at the time of the call, so the handles must be filled in first. The only
 * state kept here is the last dimming value; the look itself lives in the controls.
 */
#include "panels/panelswitch.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/eventwait.h"
#include "ui/userint.h"

namespace panels {

namespace {

// The panel is a pointer to a member of PanelHandles, not a handle, so the tables can be constexpr
// while the handle's current value is fetched at each use, as in h.*c.panel.
struct CtrlRef {
    int program::PanelHandles::*panel;
    int control;
};

using H = program::PanelHandles;

constexpr CtrlRef switchButtons[] = {
    {&H::mainpanel, uir::MAINP::ButtonConnect},    {&H::mainpanel, uir::MAINP::ButtonPara},
    {&H::mainpanel, uir::MAINP::ButtonTeachTable}, {&H::mainpanel, uir::MAINP::ButtonCalibrate},
    {&H::mainpanel, uir::MAINP::ButtonRecorder},   {&H::mainpanel, uir::MAINP::ButtonMonitor},
};

// The panels that share the left slot, and the calibration graph that belongs to them.
constexpr int H::*slotPanels[] = {
    &H::interfacepanel, &H::parapanel,   &H::ttpanel,  &H::calibpanel1,
    &H::calibpanel2,    &H::calibpanel3, &H::recpanel,
};

constexpr CtrlRef dimmingList[] = {
    {&H::mainpanel, uir::MAINP::ButtonSend},
    {&H::mainpanel, uir::MAINP::ButtonGet},
    {&H::mainpanel, uir::MAINP::ButtonGo},
    {&H::mainpanel, uir::MAINP::SelectRAM},
    {&H::mainpanel, uir::MAINP::SelectEEPROM},
    {&H::mainpanel, uir::MAINP::SelectFILE},
    {&H::datapanel, uir::DATAP::ButtonProfile},
    {&H::interfacepanel, uir::INTERFACEP::ButtonTryToConnect},
    {&H::interfacepanel, uir::INTERFACEP::EditSelectBaudrate},
    {&H::recpanel, uir::RECP::EditSelectDataRec},
    {&H::recpanel, uir::RECP::ButtonStartRecord},
    {&H::recpanel, uir::RECP::ButtonStartTrigRec},
    // A new record file deletes and restarts the file a running recording writes into.
    {&H::recpanel, uir::RECP::ButtonSelRecFile},
    {&H::calibpanel1, uir::CALIBP1::ButtonStartCalib},
    // Sends parameters to the sensor.
    {&H::calibpanel1, uir::CALIBP1::ButtonCalibToOtherSystem},
    {&H::calibpanel3, uir::CALIBP3::ButtonSendCalibData},
    {&H::monitorpanel, uir::MONITORP::ButtonStartMonitor},
    // Leaving the monitor stops the sensor's automatic sending, an exchange of its own.
    {&H::monitorpanel, uir::MONITORP::ButtonMonitorClose},
};

// The value last given to SetButtonsDimmed; ButtonsDimmed answers from it without asking the
// controls.
int buttonsDimmed = 0;

void DimInterfaceButtons() {
    const int panel = program::panelHandles.interfacepanel;
    ui::SetCtrlAttribute(panel, uir::INTERFACEP::ButtonAccept, ui::attr::Dimmed, 1);
    ui::SetCtrlAttribute(panel, uir::INTERFACEP::ButtonChangeBaudrate, ui::attr::Dimmed, 1);
}

} // namespace

void ShowChildPanel(int n) {
    const H& h = program::panelHandles;
    // Resetting every switch button spares remembering which panel was on show. ButtonMonitor is
    // reset too, though no case below highlights it.
    for (const CtrlRef& b : switchButtons) {
        ui::SetCtrlAttribute(h.*b.panel, b.control, ui::attr::CmdButtonColor, idleSwitchColour);
    }
    for (int H::*panel : slotPanels) {
        ui::HidePanel(h.*panel);
    }
    int button = 0;
    int panel = 0;
    switch (n) {
    case PANEL_INTERFACE:
        button = uir::MAINP::ButtonConnect;
        panel = h.interfacepanel;
        // Done while the panel is still hidden, so it appears with these buttons already dimmed.
        DimInterfaceButtons();
        break;
    case PANEL_PARAMETERS:
        button = uir::MAINP::ButtonPara;
        panel = h.parapanel;
        break;
    case PANEL_TEACHTABLE:
        button = uir::MAINP::ButtonTeachTable;
        panel = h.ttpanel;
        break;
    case PANEL_CALIBRATION:
        button = uir::MAINP::ButtonCalibrate;
        panel = h.calibpanel1;
        break;
    case PANEL_RECORDER:
        button = uir::MAINP::ButtonRecorder;
        panel = h.recpanel;
        break;
    default:
        // The reset and the hiding have already happened, so a number such as 6 also leaves no
        // button highlighted.
        return;
    }
    ui::SetCtrlAttribute(h.mainpanel, button, ui::attr::CmdButtonColor, activeSwitchColour);
    ui::DisplayPanel(panel);
}

void SetButtonsDimmed(int d) {
    const H& h = program::panelHandles;
    // Stored before the events are processed, so a callback that runs from there already gets the
    // new answer from ButtonsDimmed.
    buttonsDimmed = d;
    for (const CtrlRef& c : dimmingList) {
        ui::SetCtrlAttribute(h.*c.panel, c.control, ui::attr::Dimmed, d);
    }
    ui::ProcessSystemEvents();
}

bool ButtonsDimmed() {
    return buttonsDimmed != 0;
}

} // namespace panels
