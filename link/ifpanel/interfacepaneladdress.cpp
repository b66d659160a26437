// The server-address history of the interface panel and the sensor identification.

#include "link/ifpanel/interfacepanel.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "ui/popups.h"
#include "ui/userint.h"
#include "link/addresslist.h"
#include "link/comsettings.h"
#include "link/linkstate.h"

#include <QStringList>

inline namespace pelko {
namespace link {

namespace {

constexpr int addressField = uir::INTERFACEP::StringIpAdress;

// The entries of the field's drop-down list, in order.
QStringList ListedAddresses(int panel) {
    QStringList entries;
    // Stays 0 unless the call below fills it in, and then the loop adds nothing.
    int count = 0;
    ui::GetNumListItems(panel, addressField, &count);
    for (int i = 0; i < count; ++i) {
        QString label;
        ui::GetLabelFromIndex(panel, addressField, i, &label);
        entries << label;
    }
    return entries;
}

// Replaces the whole drop-down list instead of moving single items, so its order is exactly that
// of entries. The old list must be read before this call, because its items are deleted here.
void ListAddresses(int panel, const QStringList& entries) {
    int count = 0;
    ui::GetNumListItems(panel, addressField, &count);
    if (count > 0) {
        ui::DeleteListItem(panel, addressField, 0, -1);
    }
    for (const QString& entry : entries) {
        ui::InsertListItem(panel, addressField, -1, entry, 0);
    }
}

} // namespace

void EnterServerAddress() {
    const int panel = program::panelHandles.interfacepanel;
    ui::SetCtrlAttribute(panel, uir::INTERFACEP::ButtonAccept, ui::attr::Dimmed, 1);
    QString text;
    ui::GetCtrlVal(panel, addressField, &text);
    // The link gets the text in the form the settings file can keep, while the history below is
    // built from the text as typed.
    linkState.ipBuf = StorableText(text);
    const QStringList entries = AddressEntered(ListedAddresses(panel), text);
    ListAddresses(panel, entries);
    // The link and the drop-down list already have the new address at this point. A failed save
    // undoes neither; the operator is only told that the file was not written.
    if (!SaveAddressList(entries)) {
        ui::MessagePopup(QStringLiteral("ATTENTION!"),
                         QStringLiteral("The server list could not be saved to \n%1")
                             .arg(program::programPaths.ipComboBoxFileName));
    }
}

void ShowSensorId(const QString& text) {
    // left() returns a shorter text unchanged, so only an overlong identification is cut, and all
    // four displays get the same text.
    const QString id = text.left(maxSettingsText);
    const program::PanelHandles& h = program::panelHandles;
    ui::SetCtrlVal(h.gfpanel, uir::GFPANEL::DispID, id);
    ui::SetCtrlVal(h.vecpanel, uir::VECPANEL::DispID, id);
    ui::SetCtrlVal(h.recpanel, uir::RECP::DispID, id);
    ui::SetCtrlVal(h.monitorpanel, uir::MONITORP::DispID, id);
}

} // namespace link
} // namespace pelko
