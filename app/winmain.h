#pragma once

#include <QString>

namespace app {

// The program: the run time, then RunProgram with the panel file and the settings files
// found from the executable's place. Returns the exit code.
int WinMain(int argc, char** argv);

// Everything after the run time: callbacks and contracts, the panels from the panel file
// in panelDirectory (any missing panel or control ends it with -1 before a window opens),
// their places, the start-up steps with the settings files in settingsDirectory, the
// event loop until the main window is closed, and the way out (an open TCP conversation
// is ended, the panels discarded). Returns -1 or 0.
int RunProgram(const QString& panelDirectory, const QString& settingsDirectory);

} // namespace app
