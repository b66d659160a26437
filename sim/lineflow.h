#pragma once

#include <QtGlobal>

namespace sim {

// What a line tells the sensor about its transmitter, so that automatically sent frames
// leave only when the line can carry them. A line that paces its bytes (pseudo-terminal,
// serial device) or that can fill up (a TCP socket) registers itself with
// Sensor::AttachLine and calls Sensor::LineReady() when it becomes free after having
// answered "busy, I will tell you". A line that is not attached takes frames at any time.
class LineFlow {
public:
    // How long until everything handed over so far has left the line, in nanoseconds:
    // 0 = free now; > 0 = free after that time (the sensor wakes itself then); < 0 = busy
    // for a time the line cannot tell (it calls LineReady() when free).
    virtual qint64 BusyForNs() const = 0;

protected:
    ~LineFlow() = default;
};

} // namespace sim
