#pragma once

// Windows' names of serial ports, as the port numbering keeps them (serialdevices_win.cpp):
// pure rules, tested on every system.
//
// A port is COMn, and asks for number n when first numbered, so that the program's port 3
// is the COM3 of the device manager. A USB adapter with a serial number is kept under
// "USB\VID_vvvv&PID_pppp\SERIAL" (its maker's and product's numbers in hexadecimal, as
// Windows writes them), so it keeps its number whichever COM name the system gives it in
// another socket or on another PC.

#include <QString>

#include <cstdint>

inline namespace pelko {
namespace link {

// n of "COMn" (any case, also as "\\.\COMn"); 0 for any other name.
int ComPortNumber(const QString& name);

// The key of a USB adapter; empty without a serial number.
QString UsbAdapterKey(uint16_t vendor, uint16_t product, const QString& serial);

struct UsbAdapter {
    uint16_t vendor = 0;
    uint16_t product = 0;
    QString serial;
};
// The adapter a key names; false for anything that is not such a key.
bool ParseUsbAdapterKey(const QString& key, UsbAdapter* adapter);

// A port name as the operator may type it: "COM3", "com3", "\\.\COM3" and "3" mean COM3;
// a USB adapter's key is taken with its numbers in capitals; any other name (a virtual
// port's) as typed. Blanks around it are dropped; empty when nothing is left.
QString NormalisedComName(const QString& typed);

} // namespace link
} // namespace pelko
