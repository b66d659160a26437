/*
 * Dims or frees the parameter and teach table panels together; whether they are held is read back
 * from the parameter panel's Dimmed attribute, with no separate flag.
 */
#include "panels/operatorset.h"

#include "program/panelhandles.h"
#include "ui/userint.h"

namespace panels {

void HoldOperatorSet(bool held) {
    const program::PanelHandles& h = program::panelHandles;
    ui::SetPanelAttribute(h.parapanel, ui::attr::Dimmed, held ? 1 : 0);
    ui::SetPanelAttribute(h.ttpanel, ui::attr::Dimmed, held ? 1 : 0);
}

bool OperatorSetHeld() {
    int dimmed = 0;
    ui::GetPanelAttribute(program::panelHandles.parapanel, ui::attr::Dimmed, &dimmed);
    return dimmed != 0;
}

} // namespace panels
