#pragma once

// The interface panel: the operator's side of the connection settings. How the sensor is
// reached (RS-232 with port and baud rate, or TCP/IP with server and port number), the
// connection attempt, the sensor's baud-rate change, accepting (saving) the settings, the
// server-address history and the sensor identification shown on other panels.
// Library pelko_linkpanel; the link itself is pelko_link.

#include "link/serialports.h"

#include <QList>
#include <QString>

#include <cstdint>

inline namespace pelko {
namespace link {

// --- Start-up --------------------------------------------------------------------------

// Fills the serial-port selector from the machine's ports, then reads ComSettings.cfg
// into the link settings and the five setting controls. Without the file the link takes
// RS-232, port 1, baud index 1 and the panel keeps what it shows.
void GetConnectionSettingsFromFile();

// Shows the controls that fit the protocol on the panel (RS-232: port, baud rate, the
// baud-rate change; TCP/IP: server and port number) and hides the others. A protocol
// value that is neither changes nothing.
void InitConnectPanel();

// Reads the choice to reconnect by itself from the program's settings file into the link
// and the RECONNECT AUTOMATICALLY check box.
void ShowReconnectSetting();
// Registers the interface panel's callbacks by name; called before the panels load.
void RegisterInterfacePanelCallbacks();

// --- Operations ------------------------------------------------------------------------

// The connection attempt with the settings on the panel: "TRY" in both status displays,
// the scope's port or server indicator, the line opened, then the line check (or the
// time-out reaction when the line did not open). The port selector is brought up to date
// with the machine's ports first.
void TryToConnect();

// Reads the five setting controls into the link settings and writes ComSettings.cfg.
// Returns false (after telling the operator) when the file could not be written.
bool SaveCommunicationSettings();

// Switches the sensor, then the port, to the baud rate chosen on the panel and connects
// again; the operator is asked to make the new rate permanent when the line check at the
// new rate passed. A refused change leaves the port at the old rate.
void ChangeBaudrate();

// The server-address field after the operator committed text: the text heads the history
// (an equal entry leaves its place, at most ten are kept), the field's list and
// IPComboBox.cfg follow.
void EnterServerAddress();

// The operator switched reconnecting by itself on or off: the link follows at once (off
// ends the retrying) and the choice is saved; a file that cannot be written is reported.
void ChooseReconnect(bool on);
// The identification text (at most 99 characters) into the identification displays of the
// big gloss-factor and vector displays, the recorder and the monitor.
void ShowSensorId(const QString& text);

// --- The serial-port selector -----------------------------------------------------------

// Value of the selector's last item, which asks for a device by its path. Port numbers
// are 0-65535, so it can never name a port.
constexpr int otherDeviceValue = -1;

// One item of the serial-port selector.
struct PortItem {
    QString label;
    int value = 0;
};

// The selector's items: every numbered port as "3: /dev/ttyUSB0" (" (not present)" added
// when the device is not there now), each number of keep that has no device as
// "7: (no device)" so that a saved or chosen number still shows, in order of number; and
// last "Other device...".
QList<PortItem> PortSelectorItems(const QList<SerialPortEntry>& ports, const QList<int>& keep);

// Refills the selector from the machine's ports and the numbered devices, keeping the
// number it shows (and the one in use) selectable; the shown number stays selected.
void FillComPortSelector();

// Asks the operator for a device path (a pseudo-terminal, a /dev/serial/by-id link) and
// selects it under its own number. When the operator cancels, or the device cannot be
// added, the selector goes back to the port in use.
void AskForSerialDevice();

} // namespace link
} // namespace pelko
