#pragma once

#include "sim/lineflow.h"
#include "sim/nanotimer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace sim {

class Sensor;

// The sensor at the end of a serial line on a pseudo-terminal that it creates. The
// program opens the slave device (DevicePath(), or the symlink given to Open) as its
// serial port.
//
// With pacing on, bytes travel at the byte time of the sensor's baud rate in both
// directions (10 bits per byte: 36 bytes take 3.125 ms at 115200 baud): a request reaches
// the sensor only once its last byte would have arrived, and a reply leaves no faster
// than the line carries it, so that a benchmark meets the physical limit of a real line. A
// baud-rate change applies once the bytes before it have left. The sensor hands it a frame
// of automatic sending only when the line is free (LineFlow), and such a frame continues
// the line where the previous one ended.
//
// Like a UART's transmitter, a paced line never waits for its receiver: bytes whose time
// on the line is over and for which the other side has no room (nobody reads the
// pseudo-terminal) are lost, and the frames of automatic sending among them are counted
// (DroppedFrames). So a line nobody reads never holds back the sensor's other lines.
// Without pacing the line holds the sensor back while the reader is slow, up to
// STALL_LIMIT_NS; a reader that takes nothing for longer is treated as gone, and the
// line drops its own output beyond MAX_PENDING_BYTES. The sensor must outlive the line.
class PtyLine : public QObject, public LineFlow {
    Q_OBJECT
public:
    explicit PtyLine(Sensor* sensor, QObject* parent = nullptr);
    ~PtyLine() override;

    // Creates the pseudo-terminal (raw mode) and, when linkPath is not empty, a symlink
    // to its slave there (an existing symlink is replaced; any other file is left alone
    // and the open fails). Returns false with ErrorString() set on failure.
    bool Open(const QString& linkPath = {});
    bool IsOpen() const { return masterFd_ >= 0; }
    QString DevicePath() const { return devicePath_; }
    QString LinkPath() const { return linkPath_; }
    QString ErrorString() const { return error_; }

    void SetPacing(bool on) { pacing_ = on; }
    bool Pacing() const { return pacing_; }
    int BaudRate() const { return baud_; }
    // Bytes handed over and not yet written to the pseudo-terminal.
    int PendingBytes() const;
    qint64 BusyForNs() const override;
    // Frames of automatic sending this line lost because its reader had no room for them.
    qint64 DroppedFrames() const { return droppedFrames_; }

    // The sensor disappears, as an unplugged adapter would: the master side closes and
    // the symlink is removed. Open() brings it back (with a new device path).
    void Vanish();

signals:
    void Vanished();

private:
    struct Step {
        QByteArray bytes;
        int baud = 0;            // > 0: a baud change at this point
        bool close = false;      // vanish at this point
        qint64 startNs = -1;     // paced: when the first byte starts on the line
        int written = 0;         // bytes of this step already written
        qint64 lateNs = -1;      // due that long ago: a frame of automatic sending, or a
                                 // reply given while its request was handed over
        bool frameStart = false; // the first piece of a frame of automatic sending
        bool lost = false;       // some of its bytes found no room at the reader
    };

    void OnReadable();
    void DeliverArrived();
    void OnTransmit(const QByteArray& bytes, qint64 lateNs, bool frameStart);
    void Lose(Step& step, int bytes);
    void ReaderTook();
    bool ReaderGone() const;
    void Drain();
    void DrainSteps();
    qint64 ByteNs() const { return qint64(10e9 / baud_); }
    void CloseMaster();
    void RemoveOwnLink();

    Sensor* sensor_;
    int masterFd_ = -1;
    int slaveKeepFd_ = -1; // keeps the slave alive while no client has it open
    QSocketNotifier* readNotifier_ = nullptr;
    QString devicePath_;
    QString linkPath_;
    QString error_;
    bool pacing_ = true;
    int baud_ = 19200;
    QList<Step> steps_;
    NanoTimer drainTimer_;
    QElapsedTimer lineClock_;
    qint64 lineFreeNs_ = 0; // when the line will have sent everything written so far
    bool stalled_ = false;  // the pseudo-terminal took no more bytes (nobody reads)
    qint64 stalledSinceNs_ = 0;
    bool losing_ = false;   // bytes are being lost; logged when it starts and ends
    qint64 droppedFrames_ = 0;
    qint64 lostBytes_ = 0;  // since losing_ began
    mutable bool readyOwed_ = false; // BusyForNs said "busy, I will tell"
    // Paced input: bytes read from the program wait here until their line time is over.
    struct Arrival {
        QByteArray bytes;
        qint64 completeNs = 0; // when the last of these bytes would have arrived
    };
    QList<Arrival> arrivals_;
    NanoTimer arrivalTimer_;
    qint64 inputFreeNs_ = 0; // when the incoming line is free again
    // While a request is handed to the sensor: when its last byte arrived (else -1).
    qint64 requestEndNs_ = -1;
};

} // namespace sim
