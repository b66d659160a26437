#pragma once

#include "link/autosendreader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

// POSIX declares a function ::link (unistd.h, which Qt and the standard library pull in),
// and a namespace may not share its name at global scope. Inside an inline namespace,
// link:: names resolve unchanged from everywhere; reopen it the same way in every file:
//   inline namespace pelko {
//   namespace link {
inline namespace pelko {
namespace link {

class Transport;

// The time limits of the exchanges. They are fixed for the program; tests shorten them
// where a shorter limit shows the same behaviour.
struct LinkTimes {
    double replyLimit = 3.0;        // seconds for a reply, every exchange
    double lineCheckTcpLimit = 5.0; // seconds for the identification reply over TCP
    int tcpWriteMs = 2000;          // a request leaving on TCP
    int lineCheckTcpWriteMs = 5000; // the identification request on TCP
    int tcpConnectMs = 5000;        // connecting to the sensor's server
    int serialWriteMs = 2000;       // the serial port's time-out, for writes
};

// The one link to the sensor: how it is reached and the state of the exchange under way.
struct LinkState {
    uint16_t comprotocol = 0; // 0 RS-232, 1 TCP/IP
    uint16_t comport = 0;     // serial port number, 1 = first port
    uint16_t baudrate = 0;    // baud-rate index 0-4 (BaudFromIndex)
    QString ipBuf;            // server name or address, below 100 characters
    QString portNumStr;       // TCP port as typed, below 100 characters
    int32_t portNum = 0;      // decimal value of portNumStr
    int32_t g_hconversation =
        0;                // handle of the open TCP conversation, 0 after the server closed it
    uint16_t tcpcon = 0;  // 1 while a TCP conversation is open
    int16_t ret = 0;      // result of the last port open or TCP connect; negative = failure
    QString szStatus;     // text of the last open failure
    uint16_t nBytesW = 0; // result of the last write (bytes, or a negative code cut to 16 bits)
    int32_t dataSize = 0; // serial: bytes waiting when the wait ended; TCP: 36
    int32_t bytesToRead =
        0;                 // reply bytes still missing; 0 = complete; negative = too many (serial)
    int32_t bytesRead = 0; // result of the last TCP read
    double tstart = 0.0;   // start of the current wait, Timer seconds
    double tdiff = 0.0;    // seconds since tstart
    // The open lines: the serial port and the TCP conversation, each null while closed.
    // Shared so that a line being replaced stays alive until the code using it returns.
    std::shared_ptr<Transport> comPort;
    std::shared_ptr<Transport> conversation;
    LinkTimes times;
    // The stream of automatic sending: while autoSending is set, every byte the line in
    // use receives goes to autoSendReader (also from the TCP data-ready event), so no frame
    // is lost between two waits. Any request sent ends it.
    bool autoSending = false;
    AutoSendReader autoSendReader;
    // Bytes of the reader's current stream already in the link's dropped-bytes counter.
    uint64_t autoSendDropsCounted = 0;
    // Waits for the sensor under way (nested ones counted too); see WaitingForSensor.
    int waiting = 0;
    // A reply wait on the serial line ended without a whole reply: the rest of that reply,
    // or the reply itself coming late, may still be on its way. The next request waits
    // for the line to fall quiet first (see WriteFrameWithin).
    bool serialSettle = false;
    // Set by the same failed wait, cleared by the next whole reply: that reply is taken
    // only once the line stayed quiet after it for two frame times, since a late reply
    // still owed would bring the sensor's next answer right behind it.
    bool serialWatchAfterReply = false;
};

// Request and reply buffers of the frame codec. A frame is 36 bytes; the rest of each
// buffer is room for what a serial line may deliver at once.
struct FrameBuffers {
    uint8_t szWriteBuf[1024] = {};
    uint8_t szReadBuf[1024] = {};
    uint16_t order = 1; // order code of the request built last
};

// Transfer targets.
enum : uint16_t { RAM = 1, EEPROM = 2, DATFILE = 3 };

// Flags and results of the sensor exchanges.
struct TransferState {
    uint16_t poll = 0;           // 1 while the live loop (or a recorder or monitor loop) may go on
    uint16_t comecho = 0;        // 1 after a valid echo, 0 after a failed exchange
    uint16_t target = RAM;       // source and target of parameter transfers
    QByteArray version;          // identification text of the last line check, 36 bytes
    double profileBuf[150] = {}; // profile of the last piece, sensor words / 10
    uint16_t maxprof = 0;        // profile maximum, minimum and point count as sent (raw words)
    uint16_t minprof = 0;
    uint16_t anzprof = 0;
};

extern LinkState linkState;
extern FrameBuffers frameBuffers;
extern TransferState transfer;

// Marks a wait for the sensor for its lifetime, so that nothing started from the event
// loop meanwhile (the reconnection) takes the buffers the wait reads.
class WaitingForSensor {
public:
    WaitingForSensor() { ++linkState.waiting; }
    ~WaitingForSensor() { --linkState.waiting; }
    WaitingForSensor(const WaitingForSensor&) = delete;
    WaitingForSensor& operator=(const WaitingForSensor&) = delete;
};

// Puts the three records back to their start values (order 1, target RAM, rest zero).
void ResetLinkState();

} // namespace link
} // namespace pelko
