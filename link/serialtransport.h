#pragma once

#include "link/transport.h"

#include <QSerialPort>
#include <QString>
#include <QTimer>

inline namespace pelko {
namespace link {

// The sensor on a serial device: 8 data bits, no parity, 1 stop bit, no handshake, an
// input queue of 1024 bytes.
//
// A device that vanishes (an unplugged USB adapter, a pseudo-terminal whose other side
// closed) does not always make QSerialPort say so: after a hang-up its read notifier can
// stall on a stale error. So besides errorOccurred the transport treats a failed write
// and a device path that has gone as the end of the line, and looks for the path twice a
// second while open.
class SerialTransport final : public Transport {
    Q_OBJECT
public:
    explicit SerialTransport(QObject* parent = nullptr);
    ~SerialTransport() override;

    // Opens the device (a path such as /dev/ttyUSB0, /dev/serial/by-id/..., or a
    // pseudo-terminal) at the given rate. Returns 0 or a negative SER_ code (openerrors.h).
    int Open(const QString& devicePath, qint32 baud);

    bool IsOpen() const override;
    void Close() override;
    int Write(const uint8_t* data, int n, int timeoutMs) override;
    int BytesWaiting() const override;
    int Read(uint8_t* data, int maxBytes) override;
    void FlushInput() override;
    void FlushOutput() override;
    int Handle() const override;

    QString DevicePath() const { return path; }
    // Whether the driver took the low-latency request (USB adapters deliver each byte at
    // once instead of after their 16 ms latency timer).
    bool LowLatency() const { return lowLatency; }

private:
    void OnError(QSerialPort::SerialPortError error);
    void CheckDevicePresent();
    void ResumeReading();
    void Lose();

    QSerialPort port;
    QTimer presenceCheck;
    QString path;
    bool lost = false;
    bool lowLatency = false;
};

} // namespace link
} // namespace pelko
