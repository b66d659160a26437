#include "link/autosend.h"

#include "app/ui/eventwait.h"
#include "link/com232.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/transport.h"

#include <algorithm>

inline namespace pelko {
namespace link {

namespace {
constexpr int frameSize = static_cast<int>(frameBytes);
constexpr double wakeCheckSeconds = 3600.0; // only bounds one sleep; the wait goes on

bool LineOpen() {
    const std::shared_ptr<Transport>& line =
        IsTcpLink() ? linkState.conversation : linkState.comPort;
    return line && line->IsOpen();
}
} // namespace

void StartAutoSend() {
    frameBuffers.order = ORD_AUTOSEND;
    FillTxBuf(ORD_AUTOSEND, 1, 0, 0);
    WriteFrame();
}

void WaitAutoSendFrame() {
    LinkState& s = linkState;
    bool lost = false;
    if (IsTcpLink()) {
        s.bytesToRead = frameSize;
        s.dataSize = frameSize;
        const auto done = [&] {
            TakeTcpData();
            lost = s.bytesToRead > 0 && !LineOpen();
            return s.bytesToRead <= 0 || transfer.poll == 0 || lost;
        };
        while (!ui::WaitUntil(done, wakeCheckSeconds)) {
        }
    } else {
        const auto done = [&] {
            s.dataSize = SerialBytesWaiting();
            lost = !LineOpen();
            return s.dataSize >= frameSize || transfer.poll == 0 || lost;
        };
        while (!ui::WaitUntil(done, wakeCheckSeconds)) {
        }
        const int n = std::clamp(s.dataSize, 0, static_cast<int>(sizeof frameBuffers.szReadBuf));
        ReadSerial(frameBuffers.szReadBuf, n);
        s.bytesToRead = frameSize - s.dataSize;
    }
    if (lost) {
        SetPopupTimeout();
    }
}

} // namespace link
} // namespace pelko
