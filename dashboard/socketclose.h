#pragma once

// Two ways to end a client's connection that Qt's sockets do not offer.

#include <QtGlobal>

namespace dashboard {

// Ends the sending half, the receiving half left open: the client sees the end of the
// answer while what it still sends is read and dropped, so that closing the connection
// afterwards does not throw away the answer on its way (a close with unread bytes resets
// the connection).
void HalfClose(qintptr socketDescriptor);

// Makes the coming close a reset: what the system still holds for a client that does not
// read is dropped at once, instead of being kept and offered to it for minutes.
void ResetOnClose(qintptr socketDescriptor);

} // namespace dashboard
