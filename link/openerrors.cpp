/*
 * Turns Qt's open and connect errors into the program's negative codes, and those codes into the
 * operator's status texts. Serial and TCP codes overlap: -4 is an I/O error in one family and a
 * failed connect in the other, so a code must go to the text function of its own family. Each
 * function has a fallback, and none keeps state between calls.
 */
#include "link/openerrors.h"

inline namespace pelko {
namespace link {

QString SerialOpenErrorText(int code) {
    switch (code) {
    case SER_UNKNOWN_SYSTEM_ERROR:
        return QStringLiteral("Unknown system error");
    case SER_INVALID_PORT:
        return QStringLiteral("Invalid port number");
    case SER_PORT_NOT_OPEN:
        return QStringLiteral("Port is not open");
    case SER_IO_ERROR:
        // Spelt with a zero, as the operator has always read it.
        return QStringLiteral("Unknown I/0 error");
    case SER_NO_PORT_FOUND:
        return QStringLiteral("No serial port found");
    case SER_CANNOT_OPEN:
        return QStringLiteral("Cannot open port");
    case SER_TIMEOUT:
        return QStringLiteral("Timeout");
    // SER_SETTINGS_REFUSED has no case above and gets its text here.
    default:
        return QStringLiteral("RS-232 error!");
    }
}

QString TcpOpenErrorText(int code) {
    // The position in the table is the code: a text inserted or removed in the middle would shift
    // the meaning of those after it.
    static const char* const names[] = {
        "UnableToRegisterService",     // -1
        "UnableToEstablishConnection", // -2
        "ExistingServer",              // -3
        "FailedToConnect",             // -4
        "ServerNotRegistered",         // -5
        "TooManyConversations",        // -6
        "ReadFailed",                  // -7
        "WriteFailed",                 // -8
        "InvalidParameter",            // -9
        "OutOfMemory",                 // -10
        "TimeOutError ",               // -11
        "NoConnectionEstablished ",    // -12
        "GeneralIOErr",                // -13
        "ConnectionClosed",            // -14
        "UnableToLoadWinsockDLL",      // -15
        "IncorrectWinsockDLLVersion",  // -16
        "NetworkSubsystemNotReady ",   // -17
        "ConnectionsStillOpen",        // -18
        "DisconnectPending",           // -19
        "InfoNotAvailable",            // -20
    };
    // Keeps the index within 0 to 19. For example, -11 gives index 10, "TimeOutError ", while 0 or
    // -21 takes the general text below.
    if (code <= -1 && code >= -20) {
        return QString::fromLatin1(names[-code - 1]);
    }
    return QStringLiteral("Connection to server failed");
}

int SerialOpenCode(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return SER_NO_PORT_FOUND;
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return SER_CANNOT_OPEN;
    case QSerialPort::UnsupportedOperationError:
        return SER_SETTINGS_REFUSED;
    case QSerialPort::NotOpenError:
        return SER_PORT_NOT_OPEN;
    case QSerialPort::TimeoutError:
        return SER_TIMEOUT;
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        return SER_IO_ERROR;
    // NoError also ends here, so the result is negative whatever the input; LinkOpener takes only
    // codes below zero as failures.
    default:
        return SER_UNKNOWN_SYSTEM_ERROR;
    }
}

int TcpOpenCode(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return TCP_UNABLE_TO_ESTABLISH;
    case QAbstractSocket::HostNotFoundError:
        return TCP_INFO_NOT_AVAILABLE;
    case QAbstractSocket::SocketTimeoutError:
        return TCP_TIMEOUT;
    case QAbstractSocket::NetworkError:
        return TCP_NETWORK_NOT_READY;
    case QAbstractSocket::RemoteHostClosedError:
        return TCP_CONNECTION_CLOSED;
    case QAbstractSocket::SocketResourceError:
        return TCP_OUT_OF_MEMORY;
    case QAbstractSocket::UnsupportedSocketOperationError:
    case QAbstractSocket::SocketAddressNotAvailableError:
        return TCP_INVALID_PARAMETER;
    // As with the serial codes, an error without its own case still gives a negative code.
    default:
        return TCP_FAILED_TO_CONNECT;
    }
}

} // namespace link
} // namespace pelko
