#pragma once

#include <cstdint>

inline namespace pelko {
namespace link {

// Opens the line the five settings in linkState choose: portNum from portNumStr, then the
// serial port (InitRS232) or the TCP conversation (InitTCP_IP). Returns whether it opened;
// if not, ret holds the failure and szStatus its text (also in both status displays).
bool OpenLineWithCurrentSettings();

// The link's part of a connection attempt, once the interface panel has put its five
// settings into linkState (comprotocol, comport, baudrate, ipBuf, portNumStr) and its
// port and address indicators: closes the serial port, "TRY" in both status displays
// (shown at once), portNum from portNumStr, opens the serial port or connects over TCP,
// then the line check, or the time-out reaction when the line did not open (szStatus
// keeps the open failure's text).
void ConnectWithCurrentSettings();

// The link's part of a baud-rate change on the serial line: baudrate = newIndex, "Try to
// change Baudrate!" in the interface panel's status line, flush, ORD_BAUDRATE with the
// new index sent at the old rate, CheckEcho(3); on a valid echo "Success!" and the port
// reopened at the new rate. Returns whether the echo came (the interface panel then runs
// the connection attempt and shows the confirmation). Does nothing and returns false on
// TCP, where the sensor's line speed does not apply.
bool ChangeBaudrateLink(uint16_t newIndex);

} // namespace link
} // namespace pelko
