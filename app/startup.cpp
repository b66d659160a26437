/*
 * Brings the program from no panels to a running state and takes the panels down again. The table
 * panelLoads drives both ways: LoadAllPanels walks it to fill program::panelHandles, and
 * DiscardAllPanels walks it to release what was loaded. Those shared handles are what the placing
 * and start-up steps work on, so callbacks are registered first, then panels loaded, then placed,
 * and InitAll run after that. InitAll ends with the connection attempt.
 */
#include "app/startup.h"

#include "app/mainpanel.h"
#include "branding/logo.h"
#include "calibration/calibcallbacks.h"
#include "link/addresslist.h"
#include "link/linkstate.h"
#include "monitor/controlchartpanel.h"
#include "monitor/monitorcallbacks.h"
#include "panels/callbacks.h"
#include "panels/currentvalues.h"
#include "panels/panelswitch.h"
#include "panels/paneltransfer.h"
#include "panels/scopedisplay.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "recorder/recordercallbacks.h"
#include "ui/userint.h"

#include "link/ifpanel/interfacepanel.h"

namespace app {

namespace {

using H = program::PanelHandles;

enum class Parent { None, Main };

// One row of the load table. The handle is a pointer to a member of PanelHandles, so a single loop
// can fill or read a different field for each row.
struct PanelLoad {
    int H::*handle;
    int resource;
    Parent parent;
};

// The order panels load in; the main panel comes first because the others lie in it.
constexpr PanelLoad panelLoads[] = {
    {&H::mainpanel, uir::MAINP::Resource, Parent::None},
    {&H::parapanel, uir::PARAP::Resource, Parent::Main},
    {&H::ttpanel, uir::TTP::Resource, Parent::Main},
    {&H::datapanel, uir::DATAP::Resource, Parent::Main},
    {&H::interfacepanel, uir::INTERFACEP::Resource, Parent::Main},
    {&H::recpanel, uir::RECP::Resource, Parent::Main},
    {&H::graphpanel, uir::GRAPHP::Resource, Parent::Main},
    {&H::calibpanel1, uir::CALIBP1::Resource, Parent::Main},
    {&H::calibpanel2, uir::CALIBP2::Resource, Parent::Main},
    {&H::calibpanel3, uir::CALIBP3::Resource, Parent::Main},
    {&H::gfpanel, uir::GFPANEL::Resource, Parent::None},
    {&H::vecpanel, uir::VECPANEL::Resource, Parent::None},
    {&H::scaleaxispanel, uir::SCALEAXISP::Resource, Parent::None},
    {&H::monitorpanel, uir::MONITORP::Resource, Parent::None},
    {&H::passwordpanel, uir::PASSWORDP::Resource, Parent::None},
    {&H::calibhistorypanel, uir::CALIBHISTP::Resource, Parent::None},
};

// Panels of one slot all get the same top left corner and so lie over one another. A child panel
// missing from both lists is not moved by PlaceChildPanels.
constexpr int H::*leftSlot[] = {&H::parapanel, &H::ttpanel,     &H::interfacepanel,
                                &H::recpanel,  &H::calibpanel1, &H::calibpanel2};
constexpr int H::*rightSlot[] = {&H::calibpanel3, &H::datapanel, &H::graphpanel};

constexpr int addressFieldColour = 0xE0E0E0;
constexpr int passwordLength = 20;

void FillAddressList() {
    const int panel = program::panelHandles.interfacepanel;
    const int field = uir::INTERFACEP::StringIpAdress;
    ui::ConvertToComboBox(panel, field);
    ui::SetCtrlAttribute(panel, field, ui::attr::TextBgColor, addressFieldColour);
    for (const QString& entry : link::LoadAddressList()) {
        ui::InsertListItem(panel, field, -1, entry, 0);
    }
}

// The settings are read before the panel shows them and the attempt is made. The buttons are
// released whatever the attempt's outcome, which is not looked at here.
void ConnectAtStart() {
    link::GetConnectionSettingsFromFile();
    link::InitConnectPanel();
    link::ShowReconnectSetting();
    panels::SetButtonsDimmed(1);
    link::TryToConnect();
    panels::SetButtonsDimmed(0);
}

} // namespace

void RegisterProgramCallbacks() {
    RegisterMainPanelCallback();
    panels::RegisterPanelCallbacks();
    calibration::RegisterCalibrationCallbacks();
    recorder::RegisterRecorderCallbacks();
    monitor::RegisterMonitorCallbacks();
    link::RegisterInterfacePanelCallbacks();
}

// Each handle is stored as soon as its panel loads, because later rows and the clean-up read it
// from panelHandles.
bool LoadAllPanels(const QString& panelFile) {
    program::ResetPanelHandles();
    for (const PanelLoad& p : panelLoads) {
        // Looked up anew for each row, since the main panel's handle exists only after the first
        // row has run. A child row moved above it would not get the main panel as parent.
        const int parent = p.parent == Parent::Main ? program::panelHandles.mainpanel : 0;
        const int handle = ui::LoadPanel(parent, panelFile, p.resource);
        if (handle < 0) {
            // The failed handle is not stored, so only panels that did load are discarded.
            DiscardAllPanels();
            return false;
        }
        program::panelHandles.*p.handle = handle;
    }
    return true;
}

void PlaceChildPanels() {
    for (int H::*panel : leftSlot) {
        ui::SetPanelPos(program::panelHandles.*panel, leftSlotTop, leftSlotLeft);
    }
    for (int H::*panel : rightSlot) {
        ui::SetPanelPos(program::panelHandles.*panel, rightSlotTop, rightSlotLeft);
    }
}

void InitAll(const QString& projectDirectory) {
    link::frameBuffers.order = 1;
    link::linkState.tcpcon = 0;
    link::transfer.target = link::RAM;
    link::transfer.poll = 0;

    // Must come before the text box is filled, which reads recFileName from these paths.
    program::SetProgramPaths(projectDirectory);
    ui::ResetTextBox(program::panelHandles.recpanel, uir::RECP::DispRecFile,
                     program::programPaths.recFileName);

    ui::ConvertToPasswordField(program::panelHandles.passwordpanel, uir::PASSWORDP::StringEnterPW,
                               u'*', passwordLength);

    panels::DispVis();
    // Until the first frame the displays hold no measurement, and say so.
    panels::ShowValueState();

    branding::ShowLogo(branding::logoVariantAtStart);

    // The panel file's defaults are the parameter set until one is received.
    panels::GetPanelValues();

    FillAddressList();
    // The control limits stay in force from run to run until set again.
    monitor::ShowControlChartSettings();

    // Comes last, so the attempt starts with paths, parameter defaults and the address list in
    // place.
    ConnectAtStart();
}

void DiscardAllPanels() {
    // Child panels go with the main panel.
    for (const PanelLoad& p : panelLoads) {
        // If ttpanel fails to load, for example, mainpanel is the one parentless panel loaded so
        // far; it is discarded here and parapanel goes with it.
        if (p.parent == Parent::None && program::panelHandles.*p.handle > 0) {
            ui::DiscardPanel(program::panelHandles.*p.handle);
        }
    }
    // Done after the loop, which still needs the handles; left in place, they would name panels
    // that no longer exist.
    program::ResetPanelHandles();
}

} // namespace app
