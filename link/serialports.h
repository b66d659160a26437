#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

inline namespace pelko {
namespace link {

// The operator picks a serial port by number (1 = first port), and ComSettings.cfg keeps
// that number. This is how numbers reach devices on a machine whose ports have names:
// each device path, once seen, gets a number of its own that is never given to another
// path, kept in the program's own settings file (PelkoScope.ini, group [SerialPorts],
// "1=/dev/ttyS0"). Ports found on the machine are numbered in a natural order the first
// time (ttyS0 first, then the others by name); a USB adapter is kept under its
// /dev/serial/by-id name where the system has one, so it keeps its number when it is
// plugged into another socket. A device given by path (a simulator's pseudo-terminal, a
// symlink) is added the same way. On Windows a port is kept by its name, COM3, and asks
// for its own number first (port 3 is COM3); a USB adapter is kept under its maker's,
// product's and serial number (link/comports.h). The system's side is in
// link/serialdevices.h.

// One port for the port selector.
struct SerialPortEntry {
    uint16_t number = 0;
    QString path;
    QString description; // what the system says about the device, empty when absent
    bool present = false;
};

// Number -> device path.
using PortMap = QMap<int, QString>;

// --- Pure rules ----------------------------------------------------------------------

// The number of path in map; gives it preferred if it has none and that number is free,
// else the lowest free number (from 1). Returns 0 for an empty path or when all numbers
// up to 65535 are taken.
int AssignPortNumber(PortMap& map, const QString& path, int preferred = 0);

// Orders device paths for first numbering: /dev/ttyS<n> by n first, then every other
// path by name, with runs of digits compared as numbers (ttyUSB2 before ttyUSB10).
QStringList NaturalPortOrder(QStringList paths);

// A device path as the operator may type it: "ttyUSB0" means /dev/ttyUSB0; blanks around
// it are dropped. Empty when nothing usable is left. On Windows a port name
// (NormalisedComName: "com3" and "3" mean COM3).
QString NormalisedDevicePath(const QString& typed);

// --- Operations on the settings file --------------------------------------------------

// The settings file of the program's own: PelkoScope.ini in program::programPaths.proj_dir.
QString PortSettingsFile();

PortMap LoadPortMap(const QString& iniFile);
// The map replaces the group [SerialPorts]; the file is written whole or not at all and
// keeps its other groups. The reason in *error when it cannot be written.
bool SavePortMap(const QString& iniFile, const PortMap& map, QString* error = nullptr);

// The ports for the selector: every numbered device and every port on the machine (new
// ones are numbered and saved first), by number.
QList<SerialPortEntry> SerialPortList();

// Adds a device by path and returns its number (the one it had, or a new one, saved);
// 0 when the path is unusable or the settings file cannot be written (the reason in
// *error).
int AddSerialDevice(const QString& path, QString* error = nullptr);

// The device path of a port number; ports on the machine that have no number yet are
// numbered first (and saved). Empty when the number has no device.
QString SerialDevicePath(uint16_t number);
// The same without saving the new numbers, for a caller that writes no file (pelko-cli):
// the next save gives the same ports the same numbers.
QString FindSerialDevicePath(uint16_t number);

} // namespace link
} // namespace pelko
