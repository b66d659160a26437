/*
 * Keeps the lasting table from port numbers to device paths and answers the selector's and the
 * opener's questions from it. Each operation loads the table from the settings file, numbers what
 * is new and saves if needed; no copy stays in memory between calls. Devices are compared by
 * canonical name when the machine's ports are matched with the table, but by exact text when a
 * single path is given a number. Numbers are only added here, so a device that is unplugged keeps
 * its own.
 */
#include "link/serialports.h"
#include "params/smallfile.h"

#include "link/serialdevices.h"
#include "program/programpaths.h"
#include "params/inifile.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>

inline namespace pelko {
namespace link {

namespace {

// The largest value a uint16_t holds, so the cast in SerialPortList loses nothing.
constexpr int highestPortNumber = 65535;
const char* const portGroup = "SerialPorts";

// Compares names with runs of digits taken as numbers: ttyUSB2 before ttyUSB10. (Qt's
// collator only does this where the system has ICU.)
bool NaturalLess(const QString& a, const QString& b) {
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            int ei = i;
            int ej = j;
            while (ei < a.size() && a[ei].isDigit()) {
                ++ei;
            }
            while (ej < b.size() && b[ej].isDigit()) {
                ++ej;
            }
            // For ttyUSB2 and ttyUSB10 the letters match and then 2 is compared with 10, so
            // ttyUSB2 comes first. A run too long for 64 bits converts to 0.
            const qulonglong na = a.mid(i, ei - i).toULongLong();
            const qulonglong nb = b.mid(j, ej - j).toULongLong();
            if (na != nb) {
                return na < nb;
            }
            // Runs of equal value may differ in length, as 7 and 07 do, so each index jumps to the
            // end of its own run.
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) {
                return a[i] < b[j];
            }
            ++i;
            ++j;
        }
    }
    // One name has run out: the one with less left comes first, so "COM" precedes "COM3".
    return a.size() - i < b.size() - j;
}

// Numbers the ports of the machine that have none yet. Returns whether the map changed.
bool NumberNewPorts(PortMap& map, const QList<FoundPort>& found) {
    // Kept paths are resolved first, so an adapter kept under its by-id link is not numbered again
    // as ttyUSB0.
    QStringList knownNodes;
    for (const QString& path : map) {
        knownNodes << CanonicalDevice(path);
    }
    QMap<QString, const FoundPort*> byNode;
    for (const FoundPort& port : found) {
        // The pointers lead into found, which is not changed while they are in use.
        byNode.insert(port.canonical, &port);
    }
    QStringList fresh;
    for (const FoundPort& port : found) {
        if (!knownNodes.contains(port.canonical)) {
            fresh << port.canonical;
        }
    }
    bool changed = false;
    for (const QString& node : NaturalPortOrder(fresh)) {
        const FoundPort* port = byNode.value(node);
        // The |= evaluates its right side every time, so all new ports get numbers, not just the
        // first.
        changed |= AssignPortNumber(map, port->keptPath, port->preferredNumber) > 0;
    }
    return changed;
}

} // namespace

int AssignPortNumber(PortMap& map, const QString& path, int preferred) {
    if (path.isEmpty()) {
        return 0;
    }
    // A path that has a number keeps it, whatever number is preferred now.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value() == path) {
            return it.key();
        }
    }
    if (preferred >= 1 && preferred <= highestPortNumber && !map.contains(preferred)) {
        map.insert(preferred, path);
        return preferred;
    }
    // With 1 and 3 taken and 3 preferred, the path gets 2.
    for (int number = 1; number <= highestPortNumber; ++number) {
        if (!map.contains(number)) {
            map.insert(number, path);
            return number;
        }
    }
    return 0;
}

QStringList NaturalPortOrder(QStringList paths) {
    static const QRegularExpression onboard(QStringLiteral("^/dev/ttyS(\\d+)$"));
    std::stable_sort(paths.begin(), paths.end(), [&](const QString& a, const QString& b) {
        const auto ma = onboard.match(a);
        const auto mb = onboard.match(b);
        // Onboard ports come ahead of the rest: ttyUSB10, ttyS1, ttyUSB2, ttyS0 are ordered ttyS0,
        // ttyS1, ttyUSB2, ttyUSB10.
        if (ma.hasMatch() != mb.hasMatch()) {
            return ma.hasMatch();
        }
        if (ma.hasMatch()) {
            return ma.captured(1).toInt() < mb.captured(1).toInt();
        }
        return NaturalLess(a, b);
    });
    return paths;
}

QString PortSettingsFile() {
    return QDir(program::programPaths.proj_dir).filePath(QStringLiteral("PelkoScope.ini"));
}

PortMap LoadPortMap(const QString& iniFile) {
    PortMap map;
    if (!params::SafeToOpen(iniFile, params::maxSettingsFileBytes)) {
        return map; // a FIFO or a device would hold the program's start
    }
    QSettings settings(iniFile, QSettings::IniFormat);
    settings.beginGroup(QString::fromLatin1(portGroup));
    for (const QString& key : settings.childKeys()) {
        bool ok = false;
        const int number = key.toInt(&ok);
        const QString path = settings.value(key).toString();
        // Keys such as "abc", "0" or "70000" and entries with an empty path are skipped, so the
        // map holds only usable numbers.
        if (ok && number >= 1 && number <= highestPortNumber && !path.isEmpty()) {
            map.insert(number, path);
        }
    }
    return map;
}

bool SavePortMap(const QString& iniFile, const PortMap& map, QString* error) {
    const QString group = QString::fromLatin1(portGroup);
    // The change for the whole group stands first and the numbered entries follow it, so that
    // together they replace what the group held.
    QList<params::IniChange> changes{{group, QString(), QString(), true}};
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        changes.append({group, QString::number(it.key()), it.value()});
    }
    return params::ChangeIniFile(iniFile, changes, error);
}

QList<SerialPortEntry> SerialPortList() {
    const QString file = PortSettingsFile();
    PortMap map = LoadPortMap(file);
    const QList<FoundPort> found = PortsOnMachine();
    // The file is written only when a port was new. The list below is built from the map in
    // memory, so it has the new numbers in any case.
    if (NumberNewPorts(map, found)) {
        SavePortMap(file, map);
    }
    QList<SerialPortEntry> list;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        SerialPortEntry entry;
        entry.number = static_cast<uint16_t>(it.key());
        entry.path = it.value();
        const QString node = CanonicalDevice(entry.path);
        for (const FoundPort& port : found) {
            // A device that is not among the ports found, such as a pseudo-terminal, keeps an
            // empty description; its presence is asked separately.
            if (port.canonical == node) {
                entry.description = port.description;
            }
        }
        entry.present = DevicePresent(entry.path);
        list.append(entry);
    }
    return list;
}

int AddSerialDevice(const QString& path, QString* error) {
    const QString device = NormalisedDevicePath(path);
    if (device.isEmpty()) {
        return 0;
    }
    const QString file = PortSettingsFile();
    PortMap map = LoadPortMap(file);
    const int before = static_cast<int>(map.size());
    const int number = AssignPortNumber(map, device);
    // An unchanged size means the path already had its number, so nothing is written and a
    // settings file that cannot be written does no harm.
    if (number > 0 && map.size() != before && !SavePortMap(file, map, error)) {
        return 0;
    }
    return number;
}

namespace {

QString DevicePathOf(uint16_t number, bool saveNewNumbers) {
    const QString file = PortSettingsFile();
    PortMap map = LoadPortMap(file);
    // The machine is listed only when the number is unknown. saveNewNumbers is tested last, so the
    // new ports are numbered in memory, and can be found below, even when nothing is to be saved.
    if (!map.contains(number) && NumberNewPorts(map, PortsOnMachine()) && saveNewNumbers) {
        SavePortMap(file, map);
    }
    return map.value(number);
}

} // namespace

QString SerialDevicePath(uint16_t number) {
    return DevicePathOf(number, true);
}

QString FindSerialDevicePath(uint16_t number) {
    return DevicePathOf(number, false);
}

} // namespace link
} // namespace pelko
