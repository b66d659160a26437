/*
 * Carries out on the program's panels what the sensor exchanges ask for. Most methods pass
 * straight on to a free function of this namespace, while the status texts, the release of the
 * interface buttons and the wait cursor go to the ui calls from here. The class holds no state of
 * its own: the panel handles are read from program::panelHandles at each call.
 */
#include "panels/programlinkpanels.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "link/linkstatus.h"
#include "panels/currentvalues.h"
#include "panels/panelswitch.h"
#include "panels/paneltransfer.h"
#include "panels/parapanelmodes.h"
#include "panels/profiledisplay.h"
#include "panels/scopedisplay.h"
#include "ui/userint.h"

namespace panels {

namespace {

// A status that says the sensor is not reached stands out from the identification.
void ShowStatusIn(int panel, int control, const QString& text) {
    ui::SetCtrlVal(panel, control, text);
    // The colour is written with every text, black included, so that a normal status after a fault
    // does not stay red.
    ui::SetCtrlAttribute(panel, control, ui::attr::TextColor,
                         link::IsLinkFaultStatus(text) ? faultStatusColour : 0x000000);
}

} // namespace

void ProgramLinkPanels::ShowStatus(const QString& text) {
    ShowStatusIn(program::panelHandles.datapanel, uir::DATAP::DispStatus, text);
    // The monitor replaces the main window: it shows the status as well.
    ShowStatusIn(program::panelHandles.monitorpanel, uir::MONITORP::DispMonitorStatus, text);
    // The interface line has its own method, so a caller can also write it alone and leave the
    // scope and monitor lines as they are.
    ShowInterfaceStatus(text);
}

void ProgramLinkPanels::ShowInterfaceStatus(const QString& text) {
    ShowStatusIn(program::panelHandles.interfacepanel, uir::INTERFACEP::DispInterfaceStatus, text);
}

void ProgramLinkPanels::ShowChildPanel(int n) {
    // The panels:: is needed here and in the methods below that share a name with their target:
    // without it the name finds the method itself, which would call itself without end.
    panels::ShowChildPanel(n);
}

void ProgramLinkPanels::GetPanelValues() {
    panels::GetPanelValues();
}

void ProgramLinkPanels::ShowReceivedSet() {
    panels::ShowReceivedSet();
}

void ProgramLinkPanels::SetPanelData() {
    panels::SetPanelData();
}

void ProgramLinkPanels::ValuesNotCurrent() {
    MarkValuesNotCurrent();
}

void ProgramLinkPanels::ShowGraph() {
    panels::ShowGraph();
}

void ProgramLinkPanels::HideProfileChart() {
    panels::HideProfileChart();
}

void ProgramLinkPanels::ShowProfileChart() {
    panels::ShowProfileChart();
}

void ProgramLinkPanels::ShowProfile() {
    panels::ShowProfile();
}

void ProgramLinkPanels::LineCheckPassed() {
    const int panel = program::panelHandles.interfacepanel;
    // Dimmed 0 releases the two buttons; this method never dims them.
    ui::SetCtrlAttribute(panel, uir::INTERFACEP::ButtonAccept, ui::attr::Dimmed, 0);
    ui::SetCtrlAttribute(panel, uir::INTERFACEP::ButtonChangeBaudrate, ui::attr::Dimmed, 0);
}

void ProgramLinkPanels::SetWaitCursor(bool on) {
    ui::SetWaitCursor(on);
}

void ProgramLinkPanels::SetButtonsDimmed(int d) {
    panels::SetButtonsDimmed(d);
}

bool ProgramLinkPanels::ExchangeUnderWay() const {
    // An exchange counts as under way while the buttons are dimmed, so each SetButtonsDimmed(1)
    // needs its SetButtonsDimmed(0).
    return panels::ButtonsDimmed();
}

} // namespace panels
