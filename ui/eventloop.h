#pragma once

namespace ui {

// Runs the user-interface event loop until QuitUserInterface is called and returns the
// code given there. Callbacks that are running (and any wait nested in them) finish
// before this returns.
int RunUserInterface();

// Tells the running RunUserInterface to return with the given code once control is back
// in it. Without a running loop the request is kept for the next one.
void QuitUserInterface(int code);

} // namespace ui
