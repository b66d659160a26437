/*
 * Supplies the main panel's callback and registers it by name; on a close event it clears
 * link::transfer.poll before it asks the user interface to quit.
 */
#include "app/mainpanel.h"

#include "ui/callbacks.h"
#include "ui/eventloop.h"
#include "link/linkstate.h"

namespace app {

int CBF_MAINP(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_CLOSE) {
        link::transfer.poll = 0;
        ui::QuitUserInterface(0);
    }
    return 0;
}

void RegisterMainPanelCallback() {
    ui::RegisterCallback(QStringLiteral("CBF_MAINP"), CBF_MAINP);
}

} // namespace app
