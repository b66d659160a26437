#include "link/serialtransport.h"

#include "link/devicewrite.h"
#include "link/lowlatency.h"
#include "link/openerrors.h"
#include "link/serialdevices.h"

inline namespace pelko {
namespace link {

namespace {
constexpr qint64 inputQueueBytes = 1024;
constexpr int presenceCheckMs = 500;
} // namespace

SerialTransport::SerialTransport(QObject* parent) : Transport(parent) {
    connect(&port, &QSerialPort::readyRead, this, &Transport::dataArrived);
    connect(&port, &QSerialPort::errorOccurred, this, &SerialTransport::OnError);
    presenceCheck.setInterval(presenceCheckMs);
    connect(&presenceCheck, &QTimer::timeout, this, &SerialTransport::CheckDevicePresent);
}

SerialTransport::~SerialTransport() {
    Close();
}

int SerialTransport::Open(const QString& devicePath, qint32 baud) {
    Close();
    lost = false;
    path = devicePath;
    if (devicePath.isEmpty()) {
        return SER_INVALID_PORT;
    }
    port.setPortName(SystemPortName(devicePath));
    port.setBaudRate(baud);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    // Qt stops reading from the device while its buffer is full, so this is the input
    // queue's size: a sensor that keeps sending cannot fill memory.
    port.setReadBufferSize(inputQueueBytes);
    if (!port.open(QIODevice::ReadWrite)) {
        const int code = SerialOpenCode(port.error());
        port.clearError();
        return code;
    }
    lowLatency = RequestLowLatency(NativeHandleValue(port.handle()));
    port.clear(QSerialPort::AllDirections);
    presenceCheck.start();
    return 0;
}

bool SerialTransport::IsOpen() const {
    return port.isOpen() && !lost;
}

void SerialTransport::Close() {
    presenceCheck.stop();
    if (port.isOpen()) {
        port.close();
    }
}

int SerialTransport::Write(const uint8_t* data, int n, int timeoutMs) {
    const int result = WriteToDevice(port, data, n, timeoutMs, [this] { return lost; });
    if (result == WRITE_FAILED) {
        Lose();
    } else if (result == WRITE_TIMEOUT) {
        // A frame that did not leave in time must not trail into the next exchange.
        port.clear(QSerialPort::Output);
    }
    return result;
}

int SerialTransport::BytesWaiting() const {
    return IsOpen() ? static_cast<int>(port.bytesAvailable()) : 0;
}

int SerialTransport::Read(uint8_t* data, int maxBytes) {
    if (!IsOpen()) {
        return -1;
    }
    if (maxBytes <= 0) {
        return 0;
    }
    const qint64 got = port.read(reinterpret_cast<char*>(data), maxBytes);
    return got < 0 ? 0 : static_cast<int>(got);
}

void SerialTransport::FlushInput() {
    if (IsOpen()) {
        port.clear(QSerialPort::Input);
        ResumeReading();
    }
}

void SerialTransport::ResumeReading() {
    // A QSerialPort that met incoming bytes with a full input buffer stops reading from
    // the device until it is asked for more than the buffer holds; clear() empties the
    // buffer without asking, and the port would stay deaf for good (a sensor that kept
    // sending fills 1024 bytes in a fraction of a second). So an empty buffer asks here;
    // the request itself reads nothing from the device.
    if (port.bytesAvailable() == 0) {
        char none = 0;
        port.read(&none, 1);
    }
}

void SerialTransport::FlushOutput() {
    if (IsOpen()) {
        port.clear(QSerialPort::Output);
    }
}

int SerialTransport::Handle() const {
    return port.isOpen() ? static_cast<int>(NativeHandleValue(port.handle())) : 0;
}

void SerialTransport::OnError(QSerialPort::SerialPortError error) {
    // A read or write error on an open port means the device has gone (EIO after a
    // hang-up) or the driver gave up; either way no reply can come through it any more.
    if (port.isOpen() && (error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                          error == QSerialPort::WriteError)) {
        Lose();
    }
}

void SerialTransport::CheckDevicePresent() {
    if (port.isOpen() && DevicePathGone(path)) {
        Lose();
    }
}

void SerialTransport::Lose() {
    if (lost) {
        return;
    }
    lost = true;
    Close();
    emit linkLost();
}

} // namespace link
} // namespace pelko
