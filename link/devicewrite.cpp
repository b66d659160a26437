#include "link/devicewrite.h"

#include "ui/eventwait.h"
#include "link/transport.h"

#include <QAbstractSocket>
#include <QSerialPort>

inline namespace pelko {
namespace link {

namespace {

// Both QSerialPort and QAbstractSocket have a flush() that writes what the operating
// system takes now without blocking; QIODevice itself has none.
bool PushOut(QIODevice& device) {
    if (auto* port = qobject_cast<QSerialPort*>(&device)) {
        return port->flush();
    }
    if (auto* socket = qobject_cast<QAbstractSocket*>(&device)) {
        return socket->flush();
    }
    return false;
}

} // namespace

int WriteToDevice(QIODevice& device, const uint8_t* data, int n, int timeoutMs,
                  const std::function<bool()>& gone) {
    if (!device.isOpen() || gone()) {
        return WRITE_NOT_OPEN;
    }
    if (n <= 0) {
        return 0;
    }
    const qint64 taken = device.write(reinterpret_cast<const char*>(data), n);
    if (taken != n) {
        return WRITE_FAILED;
    }
    PushOut(device);
    if (device.bytesToWrite() == 0) {
        return n;
    }
    ui::WaitUntil([&] { return device.bytesToWrite() == 0 || gone(); },
                  static_cast<double>(timeoutMs) / 1000.0);
    if (gone()) {
        return WRITE_FAILED;
    }
    return device.bytesToWrite() == 0 ? n : WRITE_TIMEOUT;
}

} // namespace link
} // namespace pelko
