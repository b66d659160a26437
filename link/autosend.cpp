#include "link/autosend.h"

#include "ui/eventwait.h"
#include "ui/timer.h"
#include "link/baudrate.h"
#include "link/com232.h"
#include "link/diagnostics.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/transport.h"

inline namespace pelko {
namespace link {

namespace {
constexpr double wakeCheckSeconds = 3600.0; // only bounds one sleep; the wait goes on
// After the stop order the stream counts as ended once no frame has come for this long
// plus a few frame times of the serial line; a sensor that keeps sending is given up on
// after tailLimitSeconds.
constexpr double tailQuietSeconds = 0.1;
constexpr double tailQuietFrames = 4.0;
constexpr double tailLimitSeconds = 30.0;
// On TCP the reader takes no more than this from the socket while frames wait in it: the
// rest stays with TCP, whose flow control then holds the sensor back. A serial line has
// no flow control, so everything it received is taken before its queue overflows.
constexpr size_t tcpBacklogBytes = 256 * frameBytes;
// While frames wait already, the user interface's events are handled this often: often
// enough for STOP and for the displays to follow, and no more, as the painting they bring
// costs more than taking a frame.
constexpr double eventsEverySeconds = 0.02;

double lastEventsAt = 0.0;

double tailStart = 0.0;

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
    AutoSendReader& reader = linkState.autoSendReader;
    const bool tcp = IsTcpLink();
    uint8_t chunk[4096];
    int got = 0;
    while (!(tcp && reader.BytesPending() >= tcpBacklogBytes) &&
           (got = line->Read(chunk, static_cast<int>(sizeof chunk))) > 0) {
        reader.Feed(chunk, static_cast<size_t>(got));
    }
}

int AutoSendFramesWaiting() {
    return static_cast<int>(linkState.autoSendReader.FramesWaiting());
}

namespace {
// A frame that is whole already into szReadBuf, without waiting.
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
} // namespace

void EndAutoSend() {
    LinkState& s = linkState;
    TakeAutoSendBytes();
    frameBuffers.order = ORD_AUTOSEND;
    FillTxBuf(ORD_AUTOSEND, 0, 0, 0);
    // Straight onto the line: the request's usual path drops what has been received,
    // which here are frames the sensor sent before the order.
    const std::shared_ptr<Transport> line = LineInUse();
    if (line && line->IsOpen()) {
        const int timeoutMs = IsTcpLink() ? s.times.tcpWriteMs : s.times.serialWriteMs;
        s.nBytesW = static_cast<uint16_t>(line->Write(frameBuffers.szWriteBuf, frameSize, timeoutMs));
    }
    s.autoSending = true;
    tailStart = ui::Timer();
}

bool WaitAutoSendTail() {
    LinkState& s = linkState;
    const WaitingForSensor waiting;
    AutoSendReader& reader = s.autoSendReader;
    const double frameSeconds = IsTcpLink() ? 0.0 : 10.0 * frameSize / BaudFromIndex(s.baudrate);
    const double quiet = tailQuietSeconds + tailQuietFrames * frameSeconds;
    if (ui::Timer() - tailStart < tailLimitSeconds) {
        ui::WaitUntil(
            [&] {
                TakeAutoSendBytes();
                return reader.FramesWaiting() > 0 || !LineOpen();
            },
            quiet);
        if (TakeWaitingAutoSendFrame()) {
            return true;
        }
    }
    s.autoSending = false;
    s.bytesToRead = 0;
    return false;
}

void WaitAutoSendFrame() {
    LinkState& s = linkState;
    const WaitingForSensor waiting;
    AutoSendReader& reader = s.autoSendReader;
    // The caller reads automatic sending: bytes are the stream's, not a reply's.
    s.autoSending = true;
    bool lost = false;
    TakeAutoSendBytes();
    if (reader.FramesWaiting() > 0 && ui::Timer() - lastEventsAt >= eventsEverySeconds) {
        ui::ProcessSystemEvents();
        lastEventsAt = ui::Timer();
    }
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
