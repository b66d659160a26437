#include "link/connection.h"

#include "app/ui/eventwait.h"
#include "link/com232.h"
#include "link/frame.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/transactions.h"

#include <algorithm>
#include <limits>

inline namespace pelko {
namespace link {

int32_t DecimalValue(const QString& text) {
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int64_t value = 0;
    constexpr int64_t cap = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        value = std::min(cap, value * 10 + (text[i].unicode() - '0'));
        ++i;
    }
    if (negative) {
        value = -value;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void ConnectWithCurrentSettings() {
    LinkState& s = linkState;
    CloseCom();
    Panels().ShowStatus(QStringLiteral("TRY"));
    ui::ProcessSystemEvents();
    s.portNum = DecimalValue(s.portNumStr);
    if (IsTcpLink()) {
        InitTCP_IP();
    } else {
        InitRS232();
    }
    if (s.ret < 0) {
        SetPopupTimeout();
    } else {
        CheckComLine();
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
    if (transfer.comecho == 0) {
        return false;
    }
    Panels().ShowInterfaceStatus(QStringLiteral("Success!"));
    InitRS232();
    return true;
}

} // namespace link
} // namespace pelko
