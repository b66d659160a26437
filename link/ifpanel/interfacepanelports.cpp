// The serial-port selector of the interface panel: the numbered ports of the machine, the
// devices added by path, and the item that asks for another device.

#include "link/ifpanel/interfacepanel.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "link/linkstate.h"
#include "link/serialdevices.h"
#include "ui/popups.h"
#include "ui/userint.h"

#include <QFileInfo>

#include <algorithm>

inline namespace pelko {
namespace link {

namespace {

constexpr int selector = uir::INTERFACEP::EditSelectComPort;

int ShownPort() {
    int value = 0;
    ui::GetCtrlVal(program::panelHandles.interfacepanel, selector, &value);
    return value;
}

// Refills the selector with the given numbers kept and shows the first of them.
void Refill(const QList<int>& keep) {
    const QList<PortItem> items = PortSelectorItems(SerialPortList(), keep);
    const int panel = program::panelHandles.interfacepanel;
    int count = 0;
    ui::GetNumListItems(panel, selector, &count);
    if (count > 0) {
        ui::DeleteListItem(panel, selector, 0, -1);
    }
    for (const PortItem& item : items) {
        ui::InsertListItem(panel, selector, -1, item.label, item.value);
    }
    if (!keep.isEmpty()) {
        ui::SetCtrlVal(panel, selector, keep.first());
    }
}

} // namespace

QList<PortItem> PortSelectorItems(const QList<SerialPortEntry>& ports, const QList<int>& keep) {
    QList<PortItem> items;
    for (const SerialPortEntry& port : ports) {
        QString label = QStringLiteral("%1: %2").arg(port.number).arg(port.path);
        if (!port.present) {
            label += QStringLiteral(" (not present)");
        }
        items.append({label, port.number});
    }
    for (int number : keep) {
        const bool listed = std::any_of(items.cbegin(), items.cend(),
                                        [number](const PortItem& i) { return i.value == number; });
        if (number >= 0 && number <= 0xFFFF && !listed) {
            items.append({QStringLiteral("%1: (no device)").arg(number), number});
        }
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const PortItem& a, const PortItem& b) { return a.value < b.value; });
    items.append({QStringLiteral("Other device..."), otherDeviceValue});
    return items;
}

void FillComPortSelector() {
    QList<int> keep;
    const int shown = ShownPort();
    if (shown != otherDeviceValue) {
        keep << shown;
    }
    keep << linkState.comport;
    Refill(keep);
}

void AskForSerialDevice() {
    QString path = DevicePromptStart();
    const int answered =
        ui::PromptPopup(QStringLiteral("SERIAL PORT!"), DevicePromptQuestion(), &path);
    int number = 0;
    QString reason;
    const QString device = NormalisedDevicePath(path);
    if (answered != 0 && !device.isEmpty()) {
        // A directory (the "/dev/" offered at first, confirmed as it is) is no device.
        if (!QFileInfo(device).isDir()) {
            number = AddSerialDevice(device, &reason);
        }
        if (number == 0) {
            // The settings file that could not be written says why.
            ui::MessagePopup(
                QStringLiteral("ATTENTION!"),
                QStringLiteral("The device \n%1\ncannot be added to the serial ports.%2")
                    .arg(device, reason.isEmpty() ? QString() : QStringLiteral("\n") + reason));
        }
    }
    if (number > 0) {
        Refill({number, linkState.comport});
    } else {
        Refill({linkState.comport});
    }
}

} // namespace link
} // namespace pelko
