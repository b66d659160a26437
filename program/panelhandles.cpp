/*
 * Defines the shared panel handles; a reset sets each to 0.
 */
#include "panelhandles.h"

namespace program {

PanelHandles panelHandles;

void ResetPanelHandles() { panelHandles = PanelHandles{}; }

} // namespace program
