#include "link/autosend.h"

#include "app/ui/eventwait.h"
#include "app/ui/timer.h"
#include "link/baudrate.h"
#include "link/com232.h"
#include "link/diagnostics.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/transport.h"

inline namespace pelko {
namespace link {

namespace {
constexpr int frameSize = static_cast<int>(frameBytes);
constexpr double wakeCheckSeconds = 3600.0; // only bounds one sleep; the wait goes on
// After the stop order the stream counts as ended once the line has been quiet this long
// plus a few frame times of the serial line; a sensor that keeps sending is given up on
// after endLimitSeconds.
constexpr double endQuietSeconds = 0.1;
constexpr double endQuietFrames = 4.0;
constexpr double endLimitSeconds = 2.0;

const std::shared_ptr<Transport>& LineInUse() {
    return IsTcpLink() ? linkState.conversation : linkState.comPort;
}

bool LineOpen() {
    const std::shared_ptr<Transport>& line = LineInUse();
    return line && line->IsOpen();
}

// Noise the reader skipped and frames it dropped since it last started, each counted once
// in the link's dropped bytes. A handful of additions per frame.
void CountReaderDrops() {
    LinkState& s = linkState;
    const AutoSendReader& reader = s.autoSendReader;
    const uint64_t dropped = reader.BytesSkipped() + reader.FramesDropped() * frameBytes;
    diagnostics.garbageBytes += dropped - s.autoSendDropsCounted;
    s.autoSendDropsCounted = dropped;
}
} // namespace

void RestartAutoSendStream() {
    LinkState& s = linkState;
    CountReaderDrops();
    diagnostics.garbageBytes += s.autoSendReader.BytesPending();
    s.autoSendReader.Reset();
    s.autoSendDropsCounted = 0;
}

void StartAutoSend() {
    frameBuffers.order = ORD_AUTOSEND;
    FillTxBuf(ORD_AUTOSEND, 1, 0, 0);
    WriteFrame();
    // After the request: sending it ends any earlier stream, and on TCP it drops what
    // came before it, which cannot belong to the new one.
    RestartAutoSendStream();
    linkState.autoSending = true;
}

void TakeAutoSendBytes() {
    const std::shared_ptr<Transport> line = LineInUse();
    if (!line) {
        return;
    }
    // Everything waiting, not only the 1024 bytes of a serial input queue: a loop that
    // was busy drawing must find every frame that came meanwhile.
    uint8_t chunk[4096];
    int got = 0;
    while ((got = line->Read(chunk, static_cast<int>(sizeof chunk))) > 0) {
        linkState.autoSendReader.Feed(chunk, static_cast<size_t>(got));
    }
}

int AutoSendFramesWaiting() {
    return static_cast<int>(linkState.autoSendReader.FramesWaiting());
}

bool TakeWaitingAutoSendFrame() {
    LinkState& s = linkState;
    const bool whole = s.autoSendReader.Next(frameBuffers.szReadBuf);
    CountReaderDrops();
    if (!whole) {
        return false;
    }
    s.dataSize = frameSize;
    s.bytesToRead = 0;
    return true;
}

void EndAutoSend() {
    LinkState& s = linkState;
    const WaitingForSensor waiting;
    TakeAutoSendBytes();
    frameBuffers.order = ORD_AUTOSEND;
    FillTxBuf(ORD_AUTOSEND, 0, 0, 0);
    // Straight onto the line: the request's usual path drops what has been received,
    // which here are frames of the recording.
    const std::shared_ptr<Transport> line = LineInUse();
    if (line && line->IsOpen()) {
        const int timeoutMs = IsTcpLink() ? s.times.tcpWriteMs : s.times.serialWriteMs;
        s.nBytesW = static_cast<uint16_t>(line->Write(frameBuffers.szWriteBuf, frameSize, timeoutMs));
        const double frameSeconds =
            IsTcpLink() ? 0.0 : 10.0 * frameSize / BaudFromIndex(s.baudrate);
        const double quiet = endQuietSeconds + endQuietFrames * frameSeconds;
        const double until = ui::Timer() + endLimitSeconds;
        for (;;) {
            const uint64_t before = s.autoSendReader.BytesFed();
            const bool more = ui::WaitUntil(
                [&] {
                    TakeAutoSendBytes();
                    return s.autoSendReader.BytesFed() != before || !LineOpen();
                },
                quiet);
            if (!more || !LineOpen() || ui::Timer() >= until) {
                break;
            }
        }
    }
    s.autoSending = false;
    s.bytesToRead = 0;
}

void WaitAutoSendFrame() {
    LinkState& s = linkState;
    const WaitingForSensor waiting;
    AutoSendReader& reader = s.autoSendReader;
    // The caller reads automatic sending: bytes are the stream's, not a reply's.
    s.autoSending = true;
    bool lost = false;
    const auto done = [&] {
        TakeAutoSendBytes();
        if (reader.FramesWaiting() > 0) {
            return true;
        }
        lost = !LineOpen();
        return transfer.poll == 0 || lost;
    };
    while (!ui::WaitUntil(done, wakeCheckSeconds)) {
    }
    if (TakeWaitingAutoSendFrame()) {
        return;
    }
    s.bytesToRead = frameSize;
    if (lost) {
        SetPopupTimeout();
    }
}

} // namespace link
} // namespace pelko
