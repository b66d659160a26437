#pragma once

// Where a user's own files of the programs live, the system's way (userdirs_unix.cpp,
// userdirs_win.cpp).

#include <QString>

namespace program {

// The user's configuration directory, under which PelkoScope keeps its settings:
// ~/.config (XDG_CONFIG_HOME); on Windows %APPDATA%, which moves with the user's profile
// from PC to PC. Empty when the system names none.
QString UserConfigBase();

// The directory for what a program keeps between runs on this machine (pelko-cli's
// publishing queue): ~/.local/state (XDG_STATE_HOME); on Windows %LOCALAPPDATA%.
QString UserStateBase();

} // namespace program
