// The TCP side of the link operations (com232.h).

#include "link/com232.h"

#include "link/autosend.h"
#include "link/diagnostics.h"
#include "link/failurewords.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/opener.h"
#include "link/openerrors.h"
#include "link/reconnect.h"
#include "link/transport.h"
#include "ui/popups.h"

inline namespace pelko {
namespace link {

void InitTCP_IP() {
    LinkState& s = linkState;
    // An open conversation goes first; so does one the server closed earlier, which is
    // still held (tcpcon is 0 then), so that a sensor serving one client is free again.
    if (s.tcpcon > 0 || s.conversation) {
        DisconnectFromTCPServer();
    }
    Panels().SetWaitCursor(true);
    const bool connected = ConnectToSensorServer();
    Panels().SetWaitCursor(false);
    if (!connected) {
        NoteOpenFailure(diagnostics, OpenFailureText(), QDateTime::currentDateTime());
        Panels().ShowStatus(s.szStatus);
    }
}

bool ConnectToSensorServer() {
    LinkState& s = linkState;
    int code = 0;
    std::unique_ptr<Transport> conversation =
        Opener().ConnectTcp(s.ipBuf, s.portNum, s.times.tcpConnectMs, &code);
    if (!conversation) {
        s.ret = static_cast<int16_t>(code < 0 ? code : TCP_FAILED_TO_CONNECT);
        s.szStatus = TcpOpenErrorText(s.ret);
        s.tcpcon = 0;
        return false;
    }
    s.ret = 0;
    s.conversation = std::move(conversation);
    s.g_hconversation = s.conversation->Handle();
    s.tcpcon = 1;
    Transport* line = s.conversation.get();
    CountLineLoss(*line);
    QObject::connect(line, &Transport::dataArrived, line,
                     [line] { ClientTCPCB(line->Handle(), TCP_EVENT_DATAREADY, 0, nullptr); });
    // The values on show are marked before the server's message comes up over them.
    QObject::connect(line, &Transport::linkLost, line, [] { Panels().ValuesNotCurrent(); });
    QObject::connect(line, &Transport::linkLost, line,
                     [line] { ClientTCPCB(line->Handle(), TCP_EVENT_DISCONNECT, 0, nullptr); });
    // After the operator has seen the server's message.
    QObject::connect(line, &Transport::linkLost, line, [] { NoteLineLost(); });
    return true;
}

void DisconnectFromTCPServer() {
    LinkState& s = linkState;
    if (std::shared_ptr<Transport> conversation = std::move(s.conversation)) {
        conversation->Close();
    }
    s.tcpcon = 0;
    s.g_hconversation = 0;
}

void TakeTcpData() {
    LinkState& s = linkState;
    const std::shared_ptr<Transport> conversation = s.conversation;
    if (!conversation) {
        return;
    }
    uint8_t* const reply = frameBuffers.szReadBuf;
    const int room = static_cast<int>(sizeof frameBuffers.szReadBuf);
    while (s.bytesToRead > 0) {
        const int offset = s.dataSize - s.bytesToRead;
        if (offset < 0 || s.dataSize > room) {
            break; // the counters do not describe a place in the buffer: take nothing
        }
        s.bytesRead = conversation->Read(reply + offset, s.bytesToRead);
        if (s.bytesRead <= 0) {
            // Nothing more has come yet (the next data-ready event or the wait will look
            // again), or the conversation is closed: no retry loop here.
            return;
        }
        s.bytesToRead -= s.bytesRead;
    }
}

int ClientTCPCB(int handle, int event, int error, void* callbackData) {
    (void)handle;
    (void)error;
    (void)callbackData;
    LinkState& s = linkState;
    switch (event) {
    case TCP_EVENT_DATAREADY:
        if (s.autoSending) {
            TakeAutoSendBytes();
        } else if (s.bytesToRead > 0) {
            TakeTcpData();
        } else if (s.conversation) {
            // Nothing is expected: what the sensor sends now answers no request.
            uint8_t scratch[1024];
            int n = 0;
            while ((n = s.conversation->Read(scratch, sizeof scratch)) > 0) {
                diagnostics.unsolicitedBytes += static_cast<uint64_t>(n);
            }
        }
        break;
    case TCP_EVENT_DISCONNECT:
        // With reconnecting on, a message waiting for OK would hold the retrying back (it
        // runs only once this returns): the status says the line is down instead.
        if (!RetriesLostLine()) {
            ui::MessagePopup(QStringLiteral("TCP Client"),
                             QStringLiteral("Server has closed connection!"));
        }
        s.g_hconversation = 0;
        s.tcpcon = 0;
        break;
    default:
        break;
    }
    return 0;
}

} // namespace link
} // namespace pelko
