#pragma once

// The program's panels as start-up leaves them, without a connection: every callback,
// the fifteen panels from the panel file, the parameter panel and the scope on view.

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "app/startup.h"
#include "ui/userint.h"
#include "panels/panelswitch.h"

namespace bench {

inline bool LoadProgramPanels() {
    ui::ResetUserInterface();
    ui::ClearCallbacks();
    app::RegisterProgramCallbacks();
    uir::RegisterPanelContracts();
    if (!app::LoadAllPanels(QStringLiteral(PELKO_PANEL_FILE))) {
        return false;
    }
    app::PlaceChildPanels();
    panels::ShowChildPanel(panels::PANEL_PARAMETERS);
    ui::DisplayPanel(program::panelHandles.datapanel);
    ui::DisplayPanel(program::panelHandles.mainpanel);
    return true;
}

} // namespace bench
