#pragma once

#include "sim/lineflow.h"

#include <QObject>
#include <QString>

class QSerialPort;

namespace sim {

class Sensor;

// The sensor on an existing serial device (one end of a null-modem cable), 8N1 without
// handshake. The device paces the bytes itself; a baud-rate change reopens the port at
// the new rate once the bytes before it have been written. A frame of automatic sending is
// handed over once the device's output queue is nearly empty (LineFlow), so frames follow
// each other on the wire and at most the one under way is left when sending stops. The
// sensor must outlive the line.
class SerialDeviceLine : public QObject, public LineFlow {
    Q_OBJECT
public:
    explicit SerialDeviceLine(Sensor* sensor, QObject* parent = nullptr);
    ~SerialDeviceLine() override;

    bool Open(const QString& devicePath);
    bool IsOpen() const;
    QString ErrorString() const { return error_; }
    void Close();
    qint64 BusyForNs() const override;

signals:
    void Closed();

private:
    void OnTransmit(const QByteArray& bytes);
    void ApplyBaud(int baud);
    void CloseAfterOutput();

    Sensor* sensor_;
    QSerialPort* port_;
    QString error_;
    int pendingBaud_ = 0;
    bool closePending_ = false;
};

} // namespace sim
