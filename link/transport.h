#pragma once

#include <QObject>

#include <cstdint>

inline namespace pelko {
namespace link {

// Results of Transport::Write other than a byte count. The link operations turn them into
// the codes of the line in use (serial or TCP).
enum : int {
    WRITE_NOT_OPEN = -1, // nothing is open to write to
    WRITE_FAILED = -2,   // the device refused the bytes or went away
    WRITE_TIMEOUT = -3,  // the bytes did not leave within the time-out
};

// One byte stream to the sensor: a serial port, a TCP conversation or an in-process
// endpoint. The exchanges talk to this interface only and never learn which one it is.
//
// Nothing here blocks the thread: bytes are taken in by the event loop, and a write that
// cannot leave at once waits in the event loop (which only happens when the peer has
// stopped reading for a long time).
class Transport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Transport() override = default;

    // Still usable: open and not lost.
    virtual bool IsOpen() const = 0;
    // Closes without announcing linkLost (the program itself let go of the line).
    virtual void Close() = 0;
    // Hands n bytes to the line; waits at most timeoutMs for them to leave. Returns n or one
    // of the WRITE_ codes.
    virtual int Write(const uint8_t* data, int n, int timeoutMs) = 0;
    // Bytes received and not yet read.
    virtual int BytesWaiting() const = 0;
    // Takes up to maxBytes of the received bytes without waiting. Returns the count taken
    // (0 when none is waiting), or -1 when the line is not open.
    virtual int Read(uint8_t* data, int maxBytes) = 0;
    // Discards what was received and not yet read.
    virtual void FlushInput() = 0;
    // Discards what was handed over and has not left yet.
    virtual void FlushOutput() = 0;
    // A positive number that names this line in the program's state.
    virtual int Handle() const = 0;

signals:
    // New bytes are waiting. Not repeated for bytes left unread, so a reader that takes
    // part of them must look at BytesWaiting() again itself.
    void dataArrived();
    // The other end went away, the device vanished or a read or write failed for good.
    // Emitted once; the line is closed afterwards.
    void linkLost();
};

} // namespace link
} // namespace pelko
