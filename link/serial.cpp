// The serial port side of the link operations (com232.h).

#include "link/com232.h"

#include "link/baudrate.h"
#include "link/diagnostics.h"
#include "link/failurewords.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/opener.h"
#include "link/openerrors.h"
#include "link/reconnect.h"
#include "link/transport.h"

#include <algorithm>

inline namespace pelko {
namespace link {

void InitRS232() {
    LinkState& s = linkState;
    transfer.poll = 0;
    // The old port goes before the new one is opened, so comPort stays empty when the open fails;
    // the status shown is then the text OpenSerialPort has just stored.
    CloseCom();
    if (!OpenSerialPort()) {
        NoteOpenFailure(diagnostics, OpenFailureText(), QDateTime::currentDateTime());
        Panels().ShowStatus(s.szStatus);
    }
}

bool OpenSerialPort() {
    LinkState& s = linkState;
    int code = 0;
    std::unique_ptr<Transport> port =
        Opener().OpenSerial(s.comport, BaudFromIndex(s.baudrate), &code);
    if (!port) {
        // Without a port, a code of 0 or above is replaced, because 0 in ret is what a successful
        // open stores.
        s.ret = static_cast<int16_t>(code < 0 ? code : SER_UNKNOWN_SYSTEM_ERROR);
        s.szStatus = SerialOpenErrorText(s.ret);
        return false;
    }
    s.ret = 0;
    s.comPort = std::move(port);
    CountLineLoss(*s.comPort);
    QObject::connect(s.comPort.get(), &Transport::linkLost, [] {
        Panels().ValuesNotCurrent();
        NoteLineLost();
    });
    FlushInQ();
    FlushOutQ();
    return true;
}

void CloseCom() {
    // Moving the pointer out empties comPort before Close runs, so code reached from Close finds
    // no port, while the local copy keeps the transport alive until the block ends.
    if (std::shared_ptr<Transport> port = std::move(linkState.comPort)) {
        port->Close();
    }
}

void FlushInQ() {
    if (linkState.comPort) {
        // The count has to come before the flush that discards the bytes; max keeps a negative
        // answer from turning into a huge unsigned number.
        diagnostics.staleBytes +=
            static_cast<uint64_t>(std::max(0, linkState.comPort->BytesWaiting()));
        linkState.comPort->FlushInput();
    }
}

void FlushOutQ() {
    if (linkState.comPort) {
        linkState.comPort->FlushOutput();
    }
}

void FlushSerialQueues() {
    if (!IsTcpLink()) {
        FlushInQ();
        FlushOutQ();
    }
}

int SerialBytesWaiting() {
    const std::shared_ptr<Transport>& port = linkState.comPort;
    return port && port->IsOpen() ? port->BytesWaiting() : 0;
}

int ReadSerial(uint8_t* buffer, int n) {
    const std::shared_ptr<Transport>& port = linkState.comPort;
    if (!port || n <= 0) {
        return 0;
    }
    // A negative result, such as the -1 SerialTransport gives once closed, becomes 0, so callers
    // cannot tell a closed port from a quiet one.
    return std::max(0, port->Read(buffer, n));
}

} // namespace link
} // namespace pelko
