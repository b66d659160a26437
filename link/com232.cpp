// The exchange steps shared by both lines (com232.h).

#include "link/com232.h"

#include "link/autosend.h"
#include "link/baudrate.h"
#include "link/diagnostics.h"
#include "link/frame.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/linkstatus.h"
#include "link/openerrors.h"
#include "link/reconnect.h"
#include "link/transport.h"
#include "ui/eventwait.h"
#include "ui/timer.h"

#include <algorithm>

inline namespace pelko {
namespace link {

namespace {

// The longest a request waits for the serial line to fall quiet after a failed reply wait.
constexpr double serialSettleLimit = 0.5;

// A transport's write result in the codes of the line in use.
int SerialWriteCode(int result) {
    switch (result) {
    case WRITE_NOT_OPEN:
        return SER_PORT_NOT_OPEN;
    case WRITE_TIMEOUT:
        return SER_TIMEOUT;
    case WRITE_FAILED:
        return SER_IO_ERROR;
    default:
        return result;
    }
}

int TcpWriteCode(int result) {
    switch (result) {
    case WRITE_NOT_OPEN:
        return TCP_NO_CONNECTION;
    case WRITE_TIMEOUT:
        return TCP_TIMEOUT;
    case WRITE_FAILED:
        return TCP_WRITE_FAILED;
    default:
        return result;
    }
}

bool SerialOpen() {
    return linkState.comPort && linkState.comPort->IsOpen();
}

bool ConversationOpen() {
    return linkState.conversation && linkState.conversation->IsOpen();
}

// Two frames (36 bytes of 10 bits) at the port's rate: how long the serial line must
// stay quiet before what came on it is taken as all there is.
double SerialQuietSeconds() {
    return 2.0 * frameSize * 10.0 / BaudFromIndex(linkState.baudrate);
}

void WaitSerialReply(double limitSeconds) {
    LinkState& s = linkState;
    s.tstart = ui::Timer();
    ui::WaitUntil(
        [&] {
            s.dataSize = SerialBytesWaiting();
            s.tdiff = ui::Timer() - s.tstart;
            return s.dataSize >= frameSize || !SerialOpen();
        },
        limitSeconds);
    // After a failed reply wait the sensor may still owe the late reply, and it answers in
    // order: this request's reply then comes right behind the late one. A whole frame is
    // taken as this request's reply only once the line stayed quiet after it.
    if (s.serialWatchAfterReply && s.dataSize == frameSize && SerialOpen()) {
        const int whole = s.dataSize;
        ui::WaitUntil([whole] { return SerialBytesWaiting() != whole || !SerialOpen(); },
                      SerialQuietSeconds());
        ui::ProcessSystemEvents(); // bytes that came meanwhile are counted once handled
        s.dataSize = SerialBytesWaiting();
    }
    // Everything waiting is taken, so a reply followed by more bytes (frames of automatic
    // sending, noise) is not mistaken for a good one: only exactly 36 bytes count.
    const int n = std::clamp(s.dataSize, 0, static_cast<int>(sizeof frameBuffers.szReadBuf));
    ReadSerial(frameBuffers.szReadBuf, n);
    s.bytesToRead = frameSize - s.dataSize;
    const bool failed = s.bytesToRead != 0;
    s.serialSettle = s.serialSettle || failed;
    s.serialWatchAfterReply = failed;
}

// Before the next request after a failed reply wait on the serial line. The sensor answers
// in order, so a reply that came late, or the rest of a reply cut by the limit, would
// land after the next request and pass for its reply. The line is left until it has been
// quiet for two frame times (36 bytes of 10 bits at the port's rate), then both queues are
// emptied. A sensor that keeps sending holds this at most serialSettleLimit.
void SettleSerialLine() {
    LinkState& s = linkState;
    s.serialSettle = false;
    const double quiet = SerialQuietSeconds();
    const double end = ui::Timer() + serialSettleLimit;
    for (;;) {
        const int before = SerialBytesWaiting();
        const double left = end - ui::Timer();
        if (left <= 0.0 || !SerialOpen()) {
            break;
        }
        const bool moved =
            ui::WaitUntil([before] { return SerialBytesWaiting() != before || !SerialOpen(); },
                          std::min(quiet, left));
        if (!moved) {
            // Bytes that came while the thread was held elsewhere are only counted once
            // their arrival is handled: quiet means nothing came by then either.
            ui::ProcessSystemEvents();
            if (SerialBytesWaiting() == before) {
                break;
            }
        }
    }
    FlushInQ();
    FlushOutQ();
}

void WaitTcpReply(double limitSeconds) {
    LinkState& s = linkState;
    s.tstart = ui::Timer();
    ui::WaitUntil(
        [&] {
            TakeTcpData();
            s.tdiff = ui::Timer() - s.tstart;
            return s.bytesToRead <= 0 || !ConversationOpen();
        },
        limitSeconds);
}

} // namespace

bool IsTcpLink() {
    return linkState.comprotocol == 1;
}

void WriteFrameWithin(int tcpWriteMs) {
    LinkState& s = linkState;
    const uint8_t* request = frameBuffers.szWriteBuf;
    int result = 0;
    // After ORD_AUTOSEND with 1 the line carries the sensor's own stream, a fresh one;
    // after any other request it carries that request's reply.
    s.autoSending = DecodeWord(request, 0) == sync && DecodeWord(request, 1) == ORD_AUTOSEND &&
                    DecodeWord(request, 2) == 1;
    if (s.autoSending) {
        RestartAutoSendStream();
    }
    if (IsTcpLink()) {
        const std::shared_ptr<Transport> conversation = s.conversation;
        if (conversation) {
            diagnostics.staleBytes +=
                static_cast<uint64_t>(std::max(0, conversation->BytesWaiting()));
            conversation->FlushInput();
        }
        s.bytesToRead = frameSize;
        s.dataSize = frameSize;
        result = conversation ? TcpWriteCode(conversation->Write(request, frameSize, tcpWriteMs))
                              : TCP_NO_CONNECTION;
    } else {
        if (s.serialSettle) {
            SettleSerialLine();
        }
        const std::shared_ptr<Transport> port = s.comPort;
        result = port ? SerialWriteCode(port->Write(request, frameSize, s.times.serialWriteMs))
                      : SER_PORT_NOT_OPEN;
    }
    s.nBytesW = static_cast<uint16_t>(result);
    // Switching automatic sending awaits no reply, so it is no request of an exchange.
    if (result == frameSize && frameBuffers.order != ORD_AUTOSEND) {
        NoteRequestSent(diagnostics, ui::Timer());
    }
}

void WriteFrame() {
    WriteFrameWithin(linkState.times.tcpWriteMs);
}

void WaitReply(double limitSeconds) {
    const LinkState& s = linkState;
    const WaitingForSensor waiting;
    const bool tcp = IsTcpLink();
    if (tcp) {
        WaitTcpReply(limitSeconds);
    } else {
        WaitSerialReply(limitSeconds);
    }
    const bool complete = s.bytesToRead == 0;
    // Serial takes everything waiting: beyond a frame it is bytes no request asked for.
    NoteReplyWaitEnded(diagnostics, complete, tcp ? 0 : s.dataSize, ui::Timer());
    if (!complete) {
        const int got = tcp ? s.dataSize - s.bytesToRead : s.dataSize;
        NoteLinkError(diagnostics,
                      QStringLiteral("no valid reply to order %1 (%2 of %3 bytes)")
                          .arg(frameBuffers.order)
                          .arg(got)
                          .arg(frameSize),
                      QDateTime::currentDateTime());
    }
}

void SetPopupTimeout() {
    transfer.poll = 0;
    transfer.comecho = 0;
    Panels().ShowStatus(QString::fromLatin1(timeoutText));
    Panels().ValuesNotCurrent();
    Panels().ShowChildPanel(1);
    NoteTimeoutReaction();
}

void CloseLink() {
    if (linkState.tcpcon > 0 || linkState.conversation) {
        DisconnectFromTCPServer();
    }
    CloseCom();
}

} // namespace link
} // namespace pelko
