#pragma once

// The link operations on the program-wide records (link::linkState, link::frameBuffers,
// link::transfer): opening and closing the serial port and the TCP conversation, sending
// the request in szWriteBuf, waiting for the 36-byte reply in szReadBuf, and the common
// reaction to a failed exchange.
//
// The line in use is chosen by comprotocol: 1 is the TCP conversation, any other value
// the serial port. The two read replies differently, as the sensor's two lines always
// have:
//   serial: the wait ends when 36 or more bytes are waiting or the limit has passed; then
//           everything waiting (up to 1024 bytes) is read, and the reply is complete only
//           when exactly 36 bytes were there (dataSize = 36, bytesToRead = 0).
//   TCP:    bytes are taken into szReadBuf as they come, at offset dataSize - bytesToRead,
//           until bytesToRead reaches 0; bytes that come while nothing is expected are
//           dropped.
// Every wait sleeps in the event loop, so the user interface stays alive and the thread
// uses no processor time while the sensor is silent. A line that is lost (device
// unplugged, server gone) ends the wait at once as a failed exchange.

#include <cstdint>

inline namespace pelko {
namespace link {

// Events of the TCP conversation handed to ClientTCPCB.
enum : int { TCP_EVENT_CONNECT = 1, TCP_EVENT_DISCONNECT = 2, TCP_EVENT_DATAREADY = 3 };

// True when comprotocol selects the TCP conversation.
bool IsTcpLink();

// --- Serial port ---------------------------------------------------------------------

// (Re)opens the serial port comport at the rate of baudrate (8N1, no handshake, queues of
// 1024 bytes, time-out 2.0 s) and sets ret; poll = 0 first. On failure the text for ret
// goes to szStatus and both status displays.
void InitRS232();
// Opens the serial port comport at the rate of baudrate and sets ret (szStatus on
// failure), showing nothing; InitRS232 and the reconnection's attempts use it.
bool OpenSerialPort();
// Closes the serial port; nothing happens when it is not open.
void CloseCom();
// Discard what the serial port received and not read / was given and not sent.
void FlushInQ();
void FlushOutQ();
// Both flushes, on the serial line only (there is no flush on TCP).
void FlushSerialQueues();
// Bytes waiting in the serial input queue (0 when the port is not open).
int SerialBytesWaiting();
// Reads up to n waiting bytes from the serial port into buffer; returns the count.
int ReadSerial(uint8_t* buffer, int n);

// --- TCP conversation ----------------------------------------------------------------

// Drops an open conversation, then connects to ipBuf:portNum (time-out 5000 ms) with the
// wait cursor shown meanwhile; sets ret, tcpcon and g_hconversation. On failure the text
// for ret goes to szStatus and both status displays.
void InitTCP_IP();
// Connects to ipBuf:portNum and sets ret, tcpcon and g_hconversation (szStatus on
// failure), showing nothing; an open conversation must have been dropped first.
bool ConnectToSensorServer();
// Ends the conversation; tcpcon and g_hconversation become 0.
void DisconnectFromTCPServer();
// The conversation's event handler: data ready (into the stream of automatic sending while
// it is read, else into the reply, else dropped), server disconnect (popup "TCP Client",
// tcpcon = 0). Returns 0.
int ClientTCPCB(int handle, int event, int error, void* callbackData);
// The data-ready step alone: takes what the conversation has waiting, without waiting.
// The waits call it themselves, because Qt does not announce bytes a reader left unread.
void TakeTcpData();

// --- Exchanges -----------------------------------------------------------------------

// Sends bytes 0-35 of szWriteBuf on the line in use; nBytesW = bytes written or a negative
// code cut to 16 bits. On TCP the reply is expected from here on (bytesToRead = dataSize =
// 36), and bytes received before the request are dropped: they cannot answer it. On the
// serial line, after a reply wait that ended without a whole reply, the request first
// waits until the line has been quiet for two frame times (at most 0.5 s) and empties
// both queues, so that the late rest of that reply cannot pass for this one's.
void WriteFrame();
// The same with a given TCP write time-out (the line check allows 5000 ms).
void WriteFrameWithin(int tcpWriteMs);
// Waits for the reply to the request just sent, at most limitSeconds (rules above);
// bytesToRead = 0 exactly when a complete reply came.
void WaitReply(double limitSeconds);
// The reaction to a failed exchange: poll = 0, comecho = 0, "TIMEOUT" in both status
// displays, and the interface panel comes up.
void SetPopupTimeout();
// At the end of the program: ends an open TCP conversation and closes the serial port.
void CloseLink();

} // namespace link
} // namespace pelko
