/*
 * Ties three names of a Linux port together: the node it has now, the path it is kept under and
 * the text shown for it. Symbolic links are resolved to the node, so a by-id link and ttyUSB0
 * compare equal when they lead to the same device. The file system is asked afresh on each call
 * and nothing is cached.
 */
#include "link/serialdevices.h"

#include "link/serialports.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSerialPortInfo>
#include <QStringList>

inline namespace pelko {
namespace link {

namespace {

QString Describe(const QSerialPortInfo& info) {
    QStringList extra;
    if (!info.manufacturer().isEmpty()) {
        extra << info.manufacturer();
    }
    if (!info.serialNumber().isEmpty()) {
        extra << info.serialNumber();
    }
    QString text = info.description();
    if (!extra.isEmpty()) {
        // The space goes in only after a description: with no description and the maker FTDI the
        // text is "(FTDI)".
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(") +
                extra.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    return text;
}

} // namespace

QString CanonicalDevice(const QString& path) {
    // canonicalFilePath is empty for a path that does not exist, so an unplugged device keeps its
    // kept path as its name.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

QList<FoundPort> PortsOnMachine() {
    // The by-id links name a USB adapter by its maker and serial number, so they survive
    // replugging and a changed order of enumeration; ttyUSB0 does not.
    QMap<QString, QString> byId; // device node -> by-id link
    const QDir idDir(QStringLiteral("/dev/serial/by-id"));
    // QDir::System is needed because the links lead to device nodes, not regular files. If two
    // links lead to one node, the last by name wins, since insert replaces.
    for (const QFileInfo& link : idDir.entryInfoList(QDir::System | QDir::Files, QDir::Name)) {
        byId.insert(CanonicalDevice(link.filePath()), link.filePath());
    }
    QList<FoundPort> found;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        FoundPort port;
        port.canonical = CanonicalDevice(info.systemLocation());
        // A port without a by-id link is kept under its system location.
        port.keptPath = byId.value(port.canonical, info.systemLocation());
        port.description = Describe(info);
        found.append(port);
    }
    return found;
}

QString SystemPortName(const QString& path) {
    return path;
}

bool DevicePresent(const QString& path) {
    return QFileInfo::exists(path);
}

bool DevicePathGone(const QString& path) {
    return !QFileInfo::exists(path);
}

QString NormalisedDevicePath(const QString& typed) {
    const QString path = typed.trimmed();
    if (path.isEmpty()) {
        return {};
    }
    if (!path.startsWith(QLatin1Char('/'))) {
        return QStringLiteral("/dev/") + path;
    }
    // Cleaning turns "/dev//ttyS0" into "/dev/ttyS0", so that AssignPortNumber, which compares
    // text, finds the path it already has.
    return QDir::cleanPath(path);
}

QString DevicePromptStart() {
    return QStringLiteral("/dev/");
}

QString DevicePromptQuestion() {
    return QStringLiteral("Path of the serial device, \ne.g. /dev/ttyUSB0 or /dev/serial/by-id/...");
}

} // namespace link
} // namespace pelko
