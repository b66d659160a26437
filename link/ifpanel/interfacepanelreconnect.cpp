// The RECONNECT AUTOMATICALLY check box of the interface panel (link/reconnect.h).

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "ui/popups.h"
#include "ui/userint.h"
#include "link/ifpanel/interfacepanel.h"
#include "link/reconnect.h"
#include "link/serialports.h"

inline namespace pelko {
namespace link {

void ShowReconnectSetting() {
    const bool on = LoadReconnectSetting(PortSettingsFile());
    SetReconnectEnabled(on);
    ui::SetCtrlVal(app::panelHandles.interfacepanel, uir::INTERFACEP::CheckReconnect, on ? 1 : 0);
}

void ChooseReconnect(bool on) {
    SetReconnectEnabled(on);
    // Saved at once, unlike the connection settings: the choice needs no proven line.
    if (!SaveReconnectSetting(PortSettingsFile(), on)) {
        ui::MessagePopup(QStringLiteral("ATTENTION!"),
                         QStringLiteral("The setting could not be saved to \n%1")
                             .arg(PortSettingsFile()));
    }
}

} // namespace link
} // namespace pelko
