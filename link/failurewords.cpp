/*
 * Turns a negative open code, or the link's state after a failed exchange, into one sentence for
 * the operator. The target's tcp flag picks the TCP or the serial wording. For the last exchange
 * the code works from the outside in: a failed open first, then a missing or closed transport, and
 * last the count of bytes still outstanding. The state is read from linkState at the moment of the
 * call, so ask before another exchange overwrites it.
 */
#include "link/failurewords.h"

#include "link/baudrate.h"
#include "link/com232.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/openerrors.h"
#include "link/serialports.h"
#include "link/transport.h"

inline namespace pelko {
namespace link {

namespace {

QString Server(const OpenTarget& t) {
    return t.host.trimmed().isEmpty() ? QStringLiteral("(no server name)") : t.host.trimmed();
}

// With port 3 on /dev/ttyUSB0 this gives "COM PORT 3 (/dev/ttyUSB0)"; without a device path the
// brackets are left out.
QString Port(const OpenTarget& t) {
    return t.device.isEmpty() ? QStringLiteral("COM PORT %1").arg(t.comport)
                              : QStringLiteral("COM PORT %1 (%2)").arg(t.comport).arg(t.device);
}

QString TcpFailure(int code, const OpenTarget& t) {
    // Each arg() fills the lowest-numbered marker still open, so the order of the calls must
    // follow the numbering in the text: port first here, server first in the time-out case.
    switch (code) {
    case TCP_UNABLE_TO_ESTABLISH:
        return QStringLiteral("nothing answers on port %1 of %2 (the connection was refused)")
            .arg(t.port)
            .arg(Server(t));
    case TCP_INFO_NOT_AVAILABLE:
        return QStringLiteral("the server name %1 is not known").arg(Server(t));
    case TCP_TIMEOUT:
        return QStringLiteral("%1 did not take the connection on port %2 in time")
            .arg(Server(t))
            .arg(t.port);
    case TCP_NETWORK_NOT_READY:
        return QStringLiteral("%1 cannot be reached: no route to it, or the network is down")
            .arg(Server(t));
    case TCP_CONNECTION_CLOSED:
        return QStringLiteral("%1 closed the connection at once").arg(Server(t));
    case TCP_INVALID_PARAMETER:
        return QStringLiteral("the server name or the port number (%1) is not usable").arg(t.port);
    case TCP_OUT_OF_MEMORY:
        return QStringLiteral("the computer has no network connection free");
    default:
        return QStringLiteral("the connection to port %1 of %2 failed").arg(t.port).arg(Server(t));
    }
}

QString SerialFailure(int code, const OpenTarget& t) {
    switch (code) {
    case SER_INVALID_PORT:
        return QStringLiteral("no serial device has COM PORT %1").arg(t.comport);
    case SER_NO_PORT_FOUND:
        return QStringLiteral("%1 is not there (adapter unplugged?)").arg(Port(t));
    case SER_CANNOT_OPEN:
        return QStringLiteral("%1 is in use by another program, or access to it is denied")
            .arg(Port(t));
    case SER_SETTINGS_REFUSED:
        return QStringLiteral("%1 refuses 8 data bits, no parity, 1 stop bit at %2 baud")
            .arg(Port(t))
            .arg(t.baud);
    case SER_TIMEOUT:
        return QStringLiteral("%1 did not respond in time").arg(Port(t));
    default:
        return QStringLiteral("%1 could not be opened").arg(Port(t));
    }
}

} // namespace

QString OpenFailureInWords(int code, const OpenTarget& target) {
    return target.tcp ? TcpFailure(code, target) : SerialFailure(code, target);
}

QString LinkFailureInWords() {
    const LinkState& s = linkState;
    const bool tcp = IsTcpLink();
    // A negative code is dealt with first and returns, so the transport and the byte count below
    // are only consulted when no open failure is on record.
    if (s.ret < 0) {
        OpenTarget t;
        t.tcp = tcp;
        t.host = s.ipBuf;
        t.port = s.portNum;
        t.comport = s.comport;
        // Only a serial link has a device path to look up; an empty one makes Port() name the
        // number alone.
        t.device = tcp ? QString() : FindSerialDevicePath(s.comport);
        t.baud = BaudFromIndex(s.baudrate);
        return OpenFailureInWords(s.ret, t);
    }
    const std::shared_ptr<Transport>& line = tcp ? s.conversation : s.comPort;
    // The pointer must be tested before IsOpen() is called through it.
    if (!line) {
        return QStringLiteral("no connection is open");
    }
    if (!line->IsOpen()) {
        return tcp ? QStringLiteral("the sensor's server closed the connection")
                   : QStringLiteral("the serial device is gone (adapter unplugged?)");
    }
    const int missing = s.bytesToRead;
    // All 36 bytes arrived, so the failure lies in their content and not in the transfer.
    if (missing == 0) {
        return QStringLiteral("the sensor's reply did not fit the request");
    }
    if (missing < 0) {
        return QStringLiteral("more bytes came than one reply holds");
    }
    // With 20 bytes missing, got is 36 - 20 = 16 and the text says "16 of 36 bytes"; with all 36
    // missing it is 0, which counts as silence.
    const int got = frameSize - missing;
    if (got <= 0) {
        return QStringLiteral("the sensor did not answer within %1 s")
            .arg(s.times.replyLimit, 0, 'f', 1);
    }
    return QStringLiteral("the sensor's reply stopped short (%1 of %2 bytes)")
        .arg(got)
        .arg(frameSize);
}

QString OpenFailureText() {
    return linkState.szStatus.trimmed() + QStringLiteral(": ") + LinkFailureInWords();
}

} // namespace link
} // namespace pelko
