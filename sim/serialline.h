#pragma once

#include <QObject>
#include <QString>

class QSerialPort;

namespace sim {

class Sensor;

// The sensor on an existing serial device (one end of a null-modem cable), 8N1 without
// handshake. The device paces the bytes itself; a baud-rate change reopens the port at
// the new rate once the bytes before it have been written. The sensor must outlive the line.
class SerialDeviceLine : public QObject {
    Q_OBJECT
public:
    explicit SerialDeviceLine(Sensor* sensor, QObject* parent = nullptr);
    ~SerialDeviceLine() override;

    bool Open(const QString& devicePath);
    bool IsOpen() const;
    QString ErrorString() const { return error_; }
    void Close();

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
