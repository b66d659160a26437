#pragma once

// Start-up of the program: the callbacks, the fifteen panels, their places in the main
// window, and the start-up steps after loading (InitAll).

#include <QString>

namespace app {

inline constexpr char panelFileName[] = "PelkoV47.uir";

// Top and left of the two slots of the main window, in pixels within the main panel.
constexpr int leftSlotTop = 119;
constexpr int leftSlotLeft = 8;
constexpr int rightSlotTop = 63;
constexpr int rightSlotLeft = 288;

// Registers every module's callbacks by name (before any panel is loaded).
void RegisterProgramCallbacks();

// Loads the fifteen panels from panelFile in their fixed order, the child panels into the
// main panel, and fills program::panelHandles. Stops at the first panel that does not load,
// discards what was loaded and returns false; nothing is shown either way.
bool LoadAllPanels(const QString& panelFile);

// Places the child panels in the left and right slots of the main panel.
void PlaceChildPanels();

// The start-up steps once the panels are loaded, in order: constants and defaults, the
// file paths in projectDirectory (the record file shown on the recorder panel), the
// password field, the header strip, the parameter panel's values into the variables, the
// server-address list, then the connection settings and a connection attempt with the
// operator's buttons dimmed.
void InitAll(const QString& projectDirectory);

// Discards every loaded panel and forgets the handles.
void DiscardAllPanels();

} // namespace app
