/*
 * Holds the program's one shared set of panel handles; resetting it sets every handle to 0.
 */
#include "panelhandles.h"

namespace app {

PanelHandles panelHandles;

void ResetPanelHandles() { panelHandles = PanelHandles{}; }

} // namespace app
