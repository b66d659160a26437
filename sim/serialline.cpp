#include "sim/serialline.h"

#include "sim/sensor.h"

#include <QSerialPort>

#include <sys/ioctl.h>
#include <termios.h>

namespace sim {

namespace {
// The next frame joins the device's queue this long before the queue runs dry, so the
// wire does not idle while the simulator wakes up.
constexpr qint64 QUEUE_LEAD_NS = 1000000;
} // namespace

SerialDeviceLine::SerialDeviceLine(Sensor* sensor, QObject* parent)
    : QObject(parent), sensor_(sensor), port_(new QSerialPort(this)) {
    connect(port_, &QSerialPort::readyRead, this, [this] { sensor_->Receive(port_->readAll()); });
    connect(sensor_, &Sensor::Transmit, this, &SerialDeviceLine::OnTransmit);
    sensor_->AttachLine(this);
    connect(sensor_, &Sensor::BaudRateChanged, this, &SerialDeviceLine::ApplyBaud);
    connect(sensor_, &Sensor::CloseLineRequested, this, &SerialDeviceLine::CloseAfterOutput);
    connect(port_, &QSerialPort::bytesWritten, this, [this] {
        if (port_->bytesToWrite() > 0)
            return;
        if (pendingBaud_ > 0) {
            const int baud = pendingBaud_;
            pendingBaud_ = 0;
            ApplyBaud(baud);
        }
        if (closePending_)
            CloseAfterOutput();
        sensor_->LineReady();
    });
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError) {
            error_ = port_->errorString();
            Close();
        }
    });
}

SerialDeviceLine::~SerialDeviceLine() {
    sensor_->DetachLine(this);
}

qint64 SerialDeviceLine::BusyForNs() const {
    if (!port_->isOpen())
        return 0;
    if (port_->bytesToWrite() > 0 || pendingBaud_ > 0 || closePending_)
        return -1; // bytesWritten tells
    int queued = 0;
    if (::ioctl(port_->handle(), TIOCOUTQ, &queued) != 0 || queued <= 0)
        return 0;
    const qint64 byteNs = qint64(10e9 / std::max<qint32>(1, port_->baudRate()));
    return std::max<qint64>(0, queued * byteNs - QUEUE_LEAD_NS);
}

bool SerialDeviceLine::Open(const QString& devicePath) {
    port_->setPortName(devicePath);
    port_->setBaudRate(sensor_->BaudRate());
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        error_ = port_->errorString();
        return false;
    }
    sensor_->LineOpened();
    return true;
}

bool SerialDeviceLine::IsOpen() const {
    return port_->isOpen();
}

void SerialDeviceLine::Close() {
    if (!port_->isOpen())
        return;
    port_->close();
    sensor_->LineClosed();
    emit Closed();
}

void SerialDeviceLine::CloseAfterOutput() {
    if (!port_->isOpen())
        return;
    if (port_->bytesToWrite() > 0) {
        closePending_ = true; // the reply before the close leaves first
        return;
    }
    closePending_ = false;
    ::tcdrain(port_->handle());
    Close();
}

void SerialDeviceLine::OnTransmit(const QByteArray& bytes) {
    if (port_->isOpen())
        port_->write(bytes);
}

void SerialDeviceLine::ApplyBaud(int baud) {
    if (!port_->isOpen())
        return;
    if (port_->bytesToWrite() > 0) {
        pendingBaud_ = baud; // the echo at the old rate leaves first
        return;
    }
    // The echo must have left the wire at the old rate: wait for the driver to empty
    // (at most a frame time, 37.5 ms at 9600 baud). Reopening then makes every adapter
    // take the new rate.
    ::tcdrain(port_->handle());
    port_->close();
    port_->setBaudRate(baud);
    if (!port_->open(QIODevice::ReadWrite)) {
        error_ = port_->errorString();
        sensor_->LineClosed();
        emit Closed();
    }
}

} // namespace sim
