#pragma once

// Why the sensor is not reached, in the operator's words. The status displays keep the
// texts the operator has always seen ("TIMEOUT", "UnableToEstablishConnection"); these
// say what lies behind them where the link knows it: nothing answers on the port, the
// name is not known, the sensor's server hung up, the device was pulled, the sensor fell
// silent.

#include <QString>

#include <cstdint>

inline namespace pelko {
namespace link {

// Where a connection attempt went.
struct OpenTarget {
    bool tcp = false;
    QString host;     // TCP: the server name or address as typed
    int32_t port = 0; // TCP: the port number
    uint16_t comport = 0;
    QString device; // serial: the device path, empty when the number has none
    int32_t baud = 0;
};

// A failed open (a negative SER_ or TCP_ code, openerrors.h) in words.
QString OpenFailureInWords(int code, const OpenTarget& target);

// Why the last exchange failed, from the link's state right after it: the open failure of
// the last attempt, the line in use gone, or the reply that did not come as it should.
QString LinkFailureInWords();

// The last open failure as diagnostics keeps it: the status text, then its words
// ("UnableToEstablishConnection: nothing answers on port 502 of ...").
QString OpenFailureText();

} // namespace link
} // namespace pelko
