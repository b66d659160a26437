// The interface panel's callbacks, registered by the names the panel file binds.
//
// The accept button stands for "these settings have been proven": showing the panel or
// changing any setting dims it, and only a passed line check undims it. The baud-rate
// change follows the same rule, except that a new baud rate, server or port number leaves
// it as it is: the sensor is still reached at the rate the line was proven with.

#include "program/paneldefs.h"
#include "ui/callbacks.h"
#include "ui/userint.h"
#include "link/ifpanel/interfacepanel.h"
#include "link/ifpanel/interfacepaneldiag.h"
#include "link/ifpanel/interfacepanelhelp.h"
#include "panels/helptexts.h"
#include "panels/panelswitch.h"

inline namespace pelko {
namespace link {

namespace {

namespace IF = uir::INTERFACEP;
using ui::EVENT_COMMIT;
using ui::EVENT_RIGHT_CLICK;

void Dim(int panel, int control) {
    ui::SetCtrlAttribute(panel, control, ui::attr::Dimmed, 1);
}

// For changes after which the sensor may no longer be reached as before: neither saving the
// settings nor switching the sensor's rate makes sense until the line is proven again.
void DimAcceptAndChange(int panel) {
    Dim(panel, IF::ButtonAccept);
    Dim(panel, IF::ButtonChangeBaudrate);
}

int CBF_ButtonTryToConnect(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // The buttons stay dimmed for the whole attempt. The call with 0 must follow on every
        // path, so an early exit added between the two would leave them dimmed.
        panels::SetButtonsDimmed(1);
        TryToConnect();
        panels::SetButtonsDimmed(0);
        break;
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoButtonTryToConnect, interfaceHelpTitle);
        break;
    }
    return 0;
}

// SaveCommunicationSettings() reads the setting controls itself, so what is saved is what the
// panel shows at the click, not what an earlier attempt read.
int CBF_ButtonAccept(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // Settings that could not be saved keep the operator on this panel.
        if (SaveCommunicationSettings()) {
            panels::ShowChildPanel(panels::PANEL_PARAMETERS);
        }
        break;
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoButtonAccept, interfaceHelpTitle);
        break;
    }
    return 0;
}

int CBF_ButtonChangeBaudrate(int panel, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        panels::SetButtonsDimmed(1);
        // Has to come before ChangeBaudrate(), which runs the line check on success: dimming
        // afterwards would undo the release of the accept button by a passed check. When the
        // change is refused, no new connection attempt is made there.
        DimAcceptAndChange(panel);
        ChangeBaudrate();
        panels::SetButtonsDimmed(0);
        break;
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoButtonChangeBaudrate, interfaceHelpTitle);
        break;
    }
    return 0;
}

int CBF_EditCommunicationProtocol(int panel, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // Reads the protocol back from the panel, stores it in the link settings and swaps the
        // visible controls, so the value need not be fetched here.
        InitConnectPanel();
        DimAcceptAndChange(panel);
        break;
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoEditCommunicationProtocol, interfaceHelpTitle);
        break;
    }
    return 0;
}

int CBF_EditSelectComPort(int panel, int control, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT: {
        // Must be a signed int: otherDeviceValue is -1, which a 16-bit unsigned variable would
        // hold as 65535, a possible port number.
        int chosen = 0;
        ui::GetCtrlVal(panel, control, &chosen);
        if (chosen == otherDeviceValue) {
            AskForSerialDevice();
        }
        // Runs after the device dialog too, even when the operator cancelled it and the selector
        // went back to the port in use.
        DimAcceptAndChange(panel);
        break;
    }
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoEditSelectComPort, interfaceHelpTitle);
        break;
    }
    return 0;
}

int CBF_EditSelectBaudrate(int panel, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // The change button must stay usable here, because choosing a rate is the first step of a
        // baud-rate change: ChangeBaudrate() takes the new index from this selector.
        Dim(panel, IF::ButtonAccept);
        break;
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoEditSelectBaudrate, interfaceHelpTitle);
        break;
    }
    return 0;
}

int CBF_StringIpAdress(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // Dims the accept button itself, which is why no Dim() call stands here as in the
        // port-number callback.
        EnterServerAddress();
        break;
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoStringIpAdress, interfaceHelpTitle);
        break;
    }
    return 0;
}

int CBF_StringPortNumber(int panel, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // The new text is not read here; the link takes it over with the next connection attempt
        // or save, when all setting controls are read together.
        Dim(panel, IF::ButtonAccept);
        break;
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoStringPortNumber, interfaceHelpTitle);
        break;
    }
    return 0;
}

// The identification is only passed on to the other panels' displays; it is no connection setting,
// so the accept button is left alone.
int CBF_EditID(int panel, int control, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT: {
        QString id;
        ui::GetCtrlVal(panel, control, &id);
        ShowSensorId(id);
        break;
    }
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoEditID, interfaceHelpTitle);
        break;
    }
    return 0;
}

int CBF_DispLinkCounters(int, int, int event, void*, int, int) {
    // The counters only display something, so there is no commit to handle, just the help text.
    if (event == EVENT_RIGHT_CLICK) {
        panels::ShowHelp(InfoDispLinkCounters, interfaceHelpTitle);
    }
    return 0;
}

int CBF_ButtonCopyReport(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        CopyLinkReport();
        break;
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoButtonCopyReport, interfaceHelpTitle);
        break;
    }
    return 0;
}

int CBF_CheckReconnect(int panel, int control, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT: {
        // The check box delivers a number; anything other than 0 counts as switched on.
        int on = 0;
        ui::GetCtrlVal(panel, control, &on);
        ChooseReconnect(on != 0);
        break;
    }
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoCheckReconnect, interfaceHelpTitle);
        break;
    }
    return 0;
}

// Does nothing on any event, but is registered so that the panel's own callback name has a
// function behind it.
int CBF_INTERFACEP(int, int, int, void*, int, int) {
    return 0;
}

// Pairs the name used in the panel file with the function that serves it.
struct Binding {
    const char* name;
    ui::Callback function;
};

// The names must match those in the panel file letter for letter. A new callback needs its entry
// here as well, since registration goes through this table alone.
constexpr Binding bindings[] = {
    {"CBF_ButtonTryToConnect", CBF_ButtonTryToConnect},
    {"CBF_ButtonAccept", CBF_ButtonAccept},
    {"CBF_ButtonChangeBaudrate", CBF_ButtonChangeBaudrate},
    {"CBF_EditCommunicationProtocol", CBF_EditCommunicationProtocol},
    {"CBF_EditSelectComPort", CBF_EditSelectComPort},
    {"CBF_EditSelectBaudrate", CBF_EditSelectBaudrate},
    {"CBF_StringIpAdress", CBF_StringIpAdress},
    {"CBF_StringPortNumber", CBF_StringPortNumber},
    {"CBF_EditID", CBF_EditID},
    {"CBF_DispLinkCounters", CBF_DispLinkCounters},
    {"CBF_ButtonCopyReport", CBF_ButtonCopyReport},
    {"CBF_CheckReconnect", CBF_CheckReconnect},
    {"CBF_INTERFACEP", CBF_INTERFACEP},
};

} // namespace

// Has to run before the panels are loaded, because loading binds the controls by these names. The
// names are plain ASCII, so fromLatin1() converts them unchanged.
void RegisterInterfacePanelCallbacks() {
    for (const Binding& b : bindings) {
        ui::RegisterCallback(QString::fromLatin1(b.name), b.function);
    }
}

} // namespace link
} // namespace pelko
