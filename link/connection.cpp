/*
 * Opens the link and moves it to another baud rate. Both paths work on linkState, whose ret tells
 * whether an open succeeded. An attempt closes the old port and restarts the counters before it
 * opens and checks the line; a rate change talks at the old rate first and reopens the port only
 * after the echo.
 */
#include "link/connection.h"

#include "ui/eventwait.h"
#include "link/com232.h"
#include "link/comsettings.h"
#include "link/diagnostics.h"
#include "link/frame.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/reconnect.h"
#include "link/transactions.h"

inline namespace pelko {
namespace link {

bool OpenLineWithCurrentSettings() {
    LinkState& s = linkState;
    s.portNum = DecimalValue(s.portNumStr);
    if (IsTcpLink()) {
        InitTCP_IP();
    } else {
        InitRS232();
    }
    return s.ret >= 0;
}

void ConnectWithCurrentSettings() {
    NoteConnectionAttempt();
    CloseCom();
    StartConnectionCounters();
    Panels().ShowStatus(QStringLiteral("TRY"));
    ui::ProcessSystemEvents();
    if (OpenLineWithCurrentSettings()) {
        CheckComLine();
    } else {
        SetPopupTimeout();
    }
}

bool ChangeBaudrateLink(uint16_t newIndex) {
    if (IsTcpLink()) {
        return false;
    }
    linkState.baudrate = newIndex;
    Panels().ShowInterfaceStatus(QStringLiteral("Try to change Baudrate!"));
    FlushSerialQueues();
    frameBuffers.order = ORD_BAUDRATE;
    FillTxBuf(ORD_BAUDRATE, newIndex, 0, 0);
    WriteFrame();
    CheckEcho(EchoWords(ORD_BAUDRATE, 0));
    // Without an echo linkState.baudrate still holds newIndex; ChangeBaudrate in the interface
    // panel puts the old index back.
    if (transfer.comecho == 0) {
        return false;
    }
    Panels().ShowInterfaceStatus(QStringLiteral("Success!"));
    InitRS232();
    return true;
}

} // namespace link
} // namespace pelko
