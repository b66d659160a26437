// The RECONNECT AUTOMATICALLY check box of the interface panel (link/reconnect.h).

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "link/ifpanel/interfacepanel.h"
#include "link/reconnect.h"
#include "link/serialports.h"
#include "ui/popups.h"
#include "ui/userint.h"

inline namespace pelko {
namespace link {

void ShowReconnectSetting() {
    const bool on = LoadReconnectSetting(PortSettingsFile());
    SetReconnectEnabled(on);
    ui::SetCtrlVal(program::panelHandles.interfacepanel, uir::INTERFACEP::CheckReconnect,
                   on ? 1 : 0);
}

void ChooseReconnect(bool on) {
    SetReconnectEnabled(on);
    // Saved at once, unlike the connection settings: the choice needs no proven line.
    QString reason;
    if (!SaveReconnectSetting(PortSettingsFile(), on, &reason)) {
        ui::MessagePopup(QStringLiteral("ATTENTION!"),
                         QStringLiteral("The setting could not be saved to \n%1\n%2")
                             .arg(PortSettingsFile(), reason));
    }
}

} // namespace link
} // namespace pelko
