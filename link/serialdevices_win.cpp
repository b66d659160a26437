/*
 * Translates between the COM name a Windows port has now and the name it is kept under. A USB
 * adapter with vendor and product numbers is kept under a key built from them, any other port
 * under its COM name. Going back from key to COM name means listing the ports and building each
 * one's key again, so the answer follows the adapter when its COM name changes.
 */
#include "link/serialdevices.h"

#include "link/comports.h"
#include "link/serialports.h"

#include <QSerialPortInfo>
#include <QStringList>

inline namespace pelko {
namespace link {

namespace {

QString DescribePort(const QSerialPortInfo& info) {
    QStringList extra;
    if (!info.manufacturer().isEmpty()) {
        extra << info.manufacturer();
    }
    if (!info.serialNumber().isEmpty()) {
        extra << info.serialNumber();
    }
    // The port name leads, as in "COM3, USB Serial Port (FTDI, A10K3XYZ)"; empty parts are left
    // out with their punctuation.
    QString text = info.portName();
    if (!info.description().isEmpty()) {
        text += QStringLiteral(", ") + info.description();
    }
    if (!extra.isEmpty()) {
        text += QStringLiteral(" (") + extra.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    return text;
}

// The key of a USB adapter the system lists with its numbers; empty for any other port.
QString AdapterKeyOf(const QSerialPortInfo& info) {
    if (!info.hasVendorIdentifier() || !info.hasProductIdentifier()) {
        return {};
    }
    return UsbAdapterKey(info.vendorIdentifier(), info.productIdentifier(), info.serialNumber());
}

} // namespace

QList<FoundPort> PortsOnMachine() {
    QList<FoundPort> found;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        FoundPort port;
        port.canonical = NormalisedComName(info.portName());
        const QString key = AdapterKeyOf(info);
        port.keptPath = key.isEmpty() ? port.canonical : key;
        port.description = DescribePort(info);
        // COM3 asks for number 3 even when it is kept under an adapter key, because the number is
        // taken from the COM name.
        port.preferredNumber = ComPortNumber(port.canonical);
        found.append(port);
    }
    return found;
}

QString CanonicalDevice(const QString& path) {
    const QString name = NormalisedComName(path);
    UsbAdapter adapter;
    // A plain COM name is answered here, without listing the ports.
    if (!ParseUsbAdapterKey(name, &adapter)) {
        return name;
    }
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (AdapterKeyOf(info) == name) {
            return NormalisedComName(info.portName());
        }
    }
    // The adapter is not plugged in: the key itself comes back, which matches no COM name, so
    // DevicePresent answers false.
    return name;
}

QString SystemPortName(const QString& path) {
    return CanonicalDevice(path);
}

bool DevicePresent(const QString& path) {
    const QString device = CanonicalDevice(path);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (NormalisedComName(info.portName()) == device) {
            return true;
        }
    }
    return false;
}

// With this answer the timed check in SerialTransport does not end the line here; that is left to
// a failed write or an error from the port.
bool DevicePathGone(const QString&) {
    return false;
}

QString NormalisedDevicePath(const QString& typed) {
    return NormalisedComName(typed);
}

QString DevicePromptStart() {
    return QStringLiteral("COM");
}

QString DevicePromptQuestion() {
    return QStringLiteral("Name of the serial port, \ne.g. COM3 or USB\\VID_0403&PID_6001\\A10K3XYZ");
}

} // namespace link
} // namespace pelko
