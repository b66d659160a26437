#pragma once

#include <QByteArray>
#include <QList>

namespace sim {

// Cuts the byte stream from the line into request frames.
//
// The rule: a frame starts with the sync word 00 55 followed by a known order code; bytes
// before such a start are dropped (one at a time, so a start hiding behind garbage is
// found). Once a start is found, the next 36 bytes are the frame. A partial frame that is
// followed by a silence (Flush, called by the sensor after its gap timer) is dropped: a
// sender that wrote fewer than 36 bytes has finished, and the next write starts afresh.
class FrameAssembler {
public:
    struct Result {
        QList<QByteArray> frames;  // complete request frames, in order
        QList<QByteArray> dropped; // runs of bytes that were thrown away
    };

    // Adds bytes and returns the frames completed by them.
    Result Push(const QByteArray& bytes);
    // The line has been silent: drops a partial frame. Returns what was dropped.
    QByteArray Flush();
    // Bytes waiting for the rest of their frame.
    int Pending() const { return int(buffer_.size()); }
    void Reset() { buffer_.clear(); }

private:
    QByteArray buffer_;
};

} // namespace sim
