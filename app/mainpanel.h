#pragma once

namespace app {

// The main panel's callback: its close box ends a running loop after the frame under way
// and then the program.
int CBF_MAINP(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);

void RegisterMainPanelCallback();

} // namespace app
