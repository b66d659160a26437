#pragma once

// The interface panel's operations that start-up calls: the operator's side of the
// connection settings (link/interfacepanel*.cpp, library pelko_linkpanel).

inline namespace pelko {
namespace link {

// Reads ComSettings.cfg into the link settings and the interface panel's five setting
// controls; without the file the defaults stay (RS-232, port 1, baud index 1).
void GetConnectionSettingsFromFile();

// Shows the controls that fit the chosen protocol and hides the others.
void InitConnectPanel();

// The connection attempt with the settings on the interface panel, ending with the line
// check when the line opened.
void TryToConnect();

// Registers the interface panel's callbacks by name; called before the panels load.
void RegisterInterfacePanelCallbacks();

} // namespace link
} // namespace pelko
