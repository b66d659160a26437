// The interface panel's settings: reading them from the file and the panel, arranging the
// panel for the protocol, the connection attempt, saving, and the baud-rate change.

#include "link/ifpanel/interfacepanel.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "ui/popups.h"
#include "ui/userint.h"
#include "link/comsettings.h"
#include "link/connection.h"
#include "link/linkstate.h"

inline namespace pelko {
namespace link {

namespace {

namespace IF = uir::INTERFACEP;

constexpr int protocolTcp = 1;
constexpr uint16_t highestBaudIndex = 4;
// The rate every index outside the table opens at.
constexpr uint16_t fallbackBaudIndex = 1;

int Panel() {
    return program::panelHandles.interfacepanel;
}

void Show(int control, bool visible) {
    ui::SetCtrlAttribute(Panel(), control, ui::attr::Visible, visible ? 1 : 0);
}

// The five setting controls into the link settings. The texts are taken as the files
// can keep them, so what is used is what Accept would save.
void ReadSettingControls() {
    LinkState& s = linkState;
    const int panel = Panel();
    ui::GetCtrlVal(panel, IF::EditCommunicationProtocol, &s.comprotocol);
    ui::GetCtrlVal(panel, IF::EditSelectComPort, &s.comport);
    ui::GetCtrlVal(panel, IF::EditSelectBaudrate, &s.baudrate);
    QString text;
    ui::GetCtrlVal(panel, IF::StringIpAdress, &text);
    s.ipBuf = StorableText(text);
    ui::GetCtrlVal(panel, IF::StringPortNumber, &text);
    s.portNumStr = StorableText(text);
}

// The port or server the scope panel names, whichever the protocol uses.
void ShowLinkTarget() {
    const LinkState& s = linkState;
    const int scope = program::panelHandles.datapanel;
    const bool tcp = s.comprotocol == protocolTcp;
    ui::SetCtrlVal(scope, uir::DATAP::DispComPort, static_cast<unsigned>(s.comport));
    ui::SetCtrlVal(scope, uir::DATAP::DispIpAddress, s.ipBuf);
    ui::SetCtrlAttribute(scope, uir::DATAP::DispComPort, ui::attr::Visible, tcp ? 0 : 1);
    ui::SetCtrlAttribute(scope, uir::DATAP::DispIpAddress, ui::attr::Visible, tcp ? 1 : 0);
}

} // namespace

void GetConnectionSettingsFromFile() {
    const bool found = LoadComSettings();
    // The selector is built first so that the saved port number has an item to show,
    // present or not.
    FillComPortSelector();
    if (!found) {
        return;
    }
    const LinkState& s = linkState;
    const int panel = Panel();
    // The selectors can only show what the link can use: every protocol other than TCP/IP
    // is the serial line, and an index outside the table is the rate it opens at.
    ui::SetCtrlVal(panel, IF::EditCommunicationProtocol, s.comprotocol == protocolTcp ? 1 : 0);
    ui::SetCtrlVal(panel, IF::EditSelectComPort, static_cast<int>(s.comport));
    ui::SetCtrlVal(
        panel, IF::EditSelectBaudrate,
        static_cast<int>(s.baudrate <= highestBaudIndex ? s.baudrate : fallbackBaudIndex));
    ui::SetCtrlVal(panel, IF::StringIpAdress, StorableText(s.ipBuf));
    ui::SetCtrlVal(panel, IF::StringPortNumber, StorableText(s.portNumStr));
}

void InitConnectPanel() {
    uint16_t protocol = 0;
    ui::GetCtrlVal(Panel(), IF::EditCommunicationProtocol, &protocol);
    linkState.comprotocol = protocol;
    if (protocol > protocolTcp) {
        return;
    }
    const bool serial = protocol != protocolTcp;
    Show(IF::EditSelectComPort, serial);
    Show(IF::EditSelectBaudrate, serial);
    Show(IF::ButtonChangeBaudrate, serial);
    Show(IF::StringIpAdress, !serial);
    Show(IF::StringPortNumber, !serial);
}

void TryToConnect() {
    // A USB adapter plugged in since the list was made shows from now on; the port on
    // the panel stays chosen.
    FillComPortSelector();
    ReadSettingControls();
    ShowLinkTarget();
    // Closes the port, shows "TRY", opens the line and checks it.
    ConnectWithCurrentSettings();
}

bool SaveCommunicationSettings() {
    ReadSettingControls();
    if (SaveComSettings()) {
        return true;
    }
    // The operator would otherwise take the settings for kept.
    ui::MessagePopup(QStringLiteral("ATTENTION!"),
                     QStringLiteral("The connection settings could not be saved to \n%1")
                         .arg(program::programPaths.conSettingsFileName));
    return false;
}

void ChangeBaudrate() {
    uint16_t newIndex = 0;
    ui::GetCtrlVal(Panel(), IF::EditSelectBaudrate, &newIndex);
    const uint16_t oldIndex = linkState.baudrate;
    if (!ChangeBaudrateLink(newIndex)) {
        // The port was not reopened: the rate on record stays the one it runs at.
        linkState.baudrate = oldIndex;
        return;
    }
    TryToConnect();
    if (transfer.comecho == 1) {
        ui::MessagePopup(
            QStringLiteral("INFO!"),
            QStringLiteral("Success! \n\nConfirme new Baudrate \nwith EEPROM and SEND."));
    }
}

} // namespace link
} // namespace pelko
