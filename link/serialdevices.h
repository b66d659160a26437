#pragma once

// The machine's side of the serial-port numbering (serialports.h): which ports the system
// lists and under which name a port is kept, opened and typed. Linux keeps a device path
// (a USB adapter under its /dev/serial/by-id link); Windows keeps the port's name, COM3,
// and a USB adapter under its maker's number, product number and serial number
// ("USB\VID_0403&PID_6001\A10K3XYZ") whichever COM name the system gives it today.
// serialdevices_unix.cpp, serialdevices_win.cpp.

#include <QList>
#include <QString>

inline namespace pelko {
namespace link {

// A port the system lists, with the name the program keeps for it.
struct FoundPort {
    QString keptPath;        // how the numbering keeps it
    QString canonical;       // the device it is now (device node, COM name)
    QString description;     // e.g. "FT232R USB UART (FTDI, A10K3XYZ)"
    int preferredNumber = 0; // the number it asks for when first numbered (COM3: 3); 0 none
};

// The ports on the machine now.
QList<FoundPort> PortsOnMachine();

// The device a kept or typed path leads to now (symbolic links resolved, a USB adapter's
// current COM name); the path itself when it leads nowhere known.
QString CanonicalDevice(const QString& path);

// What the serial line opens for a kept path (QSerialPort's port name).
QString SystemPortName(const QString& path);

// Whether the device of path is on the machine now, for the port selector.
bool DevicePresent(const QString& path);

// Whether an open port's device has certainly gone (its path no longer exists). Where the
// system cannot tell this without listing every port (Windows), false: there the
// driver's read and write errors tell of an unplugged adapter.
bool DevicePathGone(const QString& path);

// The operator's prompt for a device by name: the text first in the field and the
// question with an example.
QString DevicePromptStart();
QString DevicePromptQuestion();

} // namespace link
} // namespace pelko
