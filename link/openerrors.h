#pragma once

#include <QAbstractSocket>
#include <QSerialPort>
#include <QString>

inline namespace pelko {
namespace link {

// Results of opening the serial port (negative = failure). The operator sees the text of
// SerialOpenErrorText in the status displays.
enum : int {
    SER_UNKNOWN_SYSTEM_ERROR = -1, // "Unknown system error"
    SER_INVALID_PORT = -2,         // "Invalid port number": no device for the port number
    SER_PORT_NOT_OPEN = -3,        // "Port is not open"
    SER_IO_ERROR = -4,             // "Unknown I/0 error"
    SER_SETTINGS_REFUSED = -5,     // "RS-232 error!": the device refuses 8N1 or the rate
    SER_NO_PORT_FOUND = -6,        // "No serial port found"
    SER_CANNOT_OPEN = -7,          // "Cannot open port": busy or access denied
    SER_TIMEOUT = -99,             // "Timeout"
};

// Results of connecting to the sensor's TCP server (negative = failure); texts from
// TcpOpenErrorText. Only the codes the program produces are named here.
enum : int {
    TCP_UNABLE_TO_ESTABLISH = -2, // "UnableToEstablishConnection": refused
    TCP_FAILED_TO_CONNECT = -4,   // "FailedToConnect"
    TCP_READ_FAILED = -7,         // "ReadFailed"
    TCP_WRITE_FAILED = -8,        // "WriteFailed"
    TCP_INVALID_PARAMETER = -9,   // "InvalidParameter": empty server name, port out of range
    TCP_OUT_OF_MEMORY = -10,      // "OutOfMemory": no socket could be had
    TCP_TIMEOUT = -11,            // "TimeOutError "
    TCP_NO_CONNECTION = -12,      // "NoConnectionEstablished "
    TCP_CONNECTION_CLOSED = -14,  // "ConnectionClosed"
    TCP_NETWORK_NOT_READY = -17,  // "NetworkSubsystemNotReady ": no route, network down
    TCP_INFO_NOT_AVAILABLE = -20, // "InfoNotAvailable": the server name did not resolve
};

// The status text for a failed serial open; every code not in the table is "RS-232 error!".
QString SerialOpenErrorText(int code);

// The status text for a failed TCP connect; "Connection to server failed" for codes
// outside -1 .. -20. Three of the texts end in one blank, as the operator has always seen
// them.
QString TcpOpenErrorText(int code);

// How a failed QSerialPort open reads in the program's codes:
//   DeviceNotFoundError      -> SER_NO_PORT_FOUND (the path does not exist)
//   PermissionError          -> SER_CANNOT_OPEN (access denied, or another program has it)
//   OpenError                -> SER_CANNOT_OPEN (already open)
//   UnsupportedOperationError-> SER_SETTINGS_REFUSED (not a serial device, or it refuses
//                               the line settings)
//   NotOpenError             -> SER_PORT_NOT_OPEN
//   TimeoutError             -> SER_TIMEOUT
//   ResourceError, ReadError,
//   WriteError               -> SER_IO_ERROR
//   anything else            -> SER_UNKNOWN_SYSTEM_ERROR
int SerialOpenCode(QSerialPort::SerialPortError error);

// How a failed QTcpSocket connect reads in the program's codes:
//   ConnectionRefusedError   -> TCP_UNABLE_TO_ESTABLISH (nobody listens on that port)
//   HostNotFoundError        -> TCP_INFO_NOT_AVAILABLE (the name did not resolve)
//   SocketTimeoutError       -> TCP_TIMEOUT
//   NetworkError             -> TCP_NETWORK_NOT_READY (unreachable, network down)
//   RemoteHostClosedError    -> TCP_CONNECTION_CLOSED
//   SocketResourceError      -> TCP_OUT_OF_MEMORY (no socket could be had)
//   UnsupportedSocketOperationError,
//   SocketAddressNotAvailableError -> TCP_INVALID_PARAMETER
//   anything else (access, proxy, unknown) -> TCP_FAILED_TO_CONNECT
int TcpOpenCode(QAbstractSocket::SocketError error);

} // namespace link
} // namespace pelko
