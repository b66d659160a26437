/*
 * Turns line bytes into request frames on the way in and puts outgoing bytes, baud changes and
 * line closing in one order on the way out. Receive feeds the framer and passes complete frames to
 * HandleFrame. Queue either transmits at once or appends to outgoing_, which PumpOutgoing empties
 * from sendTimer_; once it is empty, automatic sending gets its turn. The fault setters turn
 * counts relative to now into absolute request numbers, and the stray bytes of the periodic fault
 * share the same queue as the replies.
 */
#include "sim/sensor.h"

#include "sim/eepromfile.h"
#include "sim/protocol.h"

#include <algorithm>
#include <cmath>

namespace sim {

Sensor::Sensor(const SensorSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings) {
    model_.noise = settings.noise;
    model_.SetSeed(settings.seed);
    SetIdentification(settings.identification);
    LoadEepromFile();
    // Must follow LoadEepromFile, which fills model_.eeprom; the RAM copy and the baud index below
    // both read it.
    model_.ram = model_.eeprom; // power-up: the working set comes from the EEPROM
    baudIndex_ = settings.baudIndex >= 0 ? settings.baudIndex : model_.eeprom.baudIndex;

    gapTimer_.setSingleShot(true);
    connect(&gapTimer_, &QTimer::timeout, this, &Sensor::OnGapTimeout);
    sendTimer_.setSingleShot(true);
    sendTimer_.setTimerType(Qt::PreciseTimer);
    connect(&sendTimer_, &QTimer::timeout, this, &Sensor::PumpOutgoing);
    connect(&autoSendTimer_, &NanoTimer::Timeout, this, &Sensor::PumpAutoSend);
    unsolicitedTimer_.setTimerType(Qt::PreciseTimer);
    connect(&unsolicitedTimer_, &QTimer::timeout, this, &Sensor::OnUnsolicitedTick);
    clock_.start();
}

Sensor::~Sensor() = default;

// The factory image goes in first and the file is read into a separate copy, so a refused file
// cannot leave a half-filled image behind. A file that does not exist yet is no error: the factory
// image simply stays.
void Sensor::LoadEepromFile() {
    model_.eeprom = FactoryMemory();
    if (settings_.eepromPath.isEmpty())
        return;
    bool exists = false;
    SensorMemory loaded = FactoryMemory();
    eepromError_ = sim::LoadEepromFile(settings_.eepromPath, &loaded, &exists);
    if (eepromError_.isEmpty() && exists)
        model_.eeprom = loaded;
    if (!eepromError_.isEmpty())
        log_.Append(LogDirection::Event, -1, {},
                    QStringLiteral("EEPROM file refused, factory image used: ") + eepromError_);
}

// Without a path there is nothing to write, which counts as success. Otherwise the result replaces
// any earlier eepromError_, so a successful save also clears an error left from loading.
bool Sensor::SaveEeprom() {
    if (settings_.eepromPath.isEmpty())
        return true;
    eepromError_ = SaveEepromFile(settings_.eepromPath, model_.eeprom);
    if (!eepromError_.isEmpty())
        log_.Append(LogDirection::Event, -1, {}, eepromError_);
    return eepromError_.isEmpty();
}

void Sensor::PowerCycle() {
    StopAutoSend(QStringLiteral("power cycle"));
    outgoing_.clear();
    sendTimer_.stop();
    framer_.Reset();
    // LoadEepromFile starts from the factory image, so calling it without a path would wipe what
    // was saved into the in-memory EEPROM.
    if (!settings_.eepromPath.isEmpty())
        LoadEepromFile();
    model_.ram = model_.eeprom;
    const int old = baudIndex_;
    // An index above 4 in the image falls back to 1. The start-up setting is not consulted again,
    // so a speed forced there lasts only until the first power cycle.
    baudIndex_ = model_.eeprom.baudIndex <= 4 ? model_.eeprom.baudIndex : 1;
    log_.Append(LogDirection::Event, -1, {}, QStringLiteral("power cycle"));
    if (old != baudIndex_)
        emit BaudRateChanged(BaudRate());
}

void Sensor::SetIdentification(const QByteArray& text) {
    identification_ = text.left(FRAME_BYTES);
    // Pads to the fixed length: a 21-byte text gets 15 zero bytes to make 36.
    identification_.append(QByteArray(FRAME_BYTES - identification_.size(), '\0'));
}

int Sensor::BaudRate() const {
    return BaudFromIndex(baudIndex_);
}

// --- Line side -------------------------------------------------------------------

void Sensor::Receive(const QByteArray& bytes) {
    const FrameAssembler::Result r = framer_.Push(bytes);
    for (const QByteArray& junk : r.dropped)
        log_.Append(LogDirection::Ignored, -1, junk, QStringLiteral("no frame start"));
    for (const QByteArray& frame : r.frames)
        HandleFrame(frame);
    // Each call that leaves a partial frame restarts the timer, so the gap is measured from the
    // latest bytes and not from the start of the frame.
    if (framer_.Pending() > 0)
        gapTimer_.start(std::max(1, settings_.frameGapMs));
    else
        gapTimer_.stop();
}

void Sensor::OnGapTimeout() {
    const QByteArray partial = framer_.Flush();
    if (!partial.isEmpty())
        log_.Append(
            LogDirection::Ignored, GetWord(partial, 1), partial,
            QStringLiteral("partial frame of %1 bytes dropped after silence").arg(partial.size()));
}

void Sensor::LineOpened() {
    framer_.Reset();
    gapTimer_.stop();
    log_.Append(LogDirection::Event, -1, {}, QStringLiteral("line opened"));
}

void Sensor::LineClosed() {
    framer_.Reset();
    gapTimer_.stop();
    StopAutoSend(QStringLiteral("line closed"));
    outgoing_.clear();
    sendTimer_.stop();
    log_.Append(LogDirection::Event, -1, {}, QStringLiteral("line closed"));
}

// --- Output ------------------------------------------------------------------------

void Sensor::Queue(const Outgoing& out) {
    // A reply that is due now and finds the transmitter free leaves at once, as a sensor
    // starts answering with the request's last byte: waiting for the event loop's next
    // turn would add its wake-up to every exchange. The turn still comes, so that automatic
    // sending goes on after the reply as before.
    if (outgoing_.empty() && out.action == Outgoing::ACTION_BYTES && !out.autoFrame &&
        !out.periodic && out.dueMs <= NowMs()) {
        log_.Append(out.direction, out.order, out.bytes, out.note);
        emit Transmit(out.bytes, out.lateNs, false);
        if (!sendTimer_.isActive())
            sendTimer_.start(0);
        return;
    }
    outgoing_.push_back(out);
    // A running timer is left alone, because the new entry stands behind the front one anyway.
    // With the front due at 100 ms and the clock at 80, it is set to 20 ms; an entry due at 90
    // still waits for the front.
    if (!sendTimer_.isActive())
        sendTimer_.start(int(std::max<qint64>(0, outgoing_.front().dueMs - NowMs())));
}

void Sensor::PumpOutgoing() {
    // Strictly in order: a delayed reply holds back what was queued after it, as the
    // sensor's single transmitter would.
    while (!outgoing_.empty() && outgoing_.front().dueMs <= NowMs()) {
        // Copied and removed before any signal goes out, since a directly connected slot may call
        // back into Queue or clear outgoing_ through LineClosed.
        const Outgoing out = outgoing_.front();
        outgoing_.pop_front();
        if (out.action == Outgoing::ACTION_BAUD) {
            // Set before the log entry and the signal, which both take the new rate from
            // BaudRate().
            baudIndex_ = out.order;
            log_.Append(LogDirection::Event, ORD_BAUDRATE, {},
                        QStringLiteral("baud rate %1").arg(BaudRate()));
            emit BaudRateChanged(BaudRate());
        } else if (out.action == Outgoing::ACTION_CLOSE) {
            log_.Append(LogDirection::Event, -1, {}, QStringLiteral("fault: line closed"));
            emit CloseLineRequested();
        } else {
            log_.Append(out.direction, out.order, out.bytes, out.note);
            emit Transmit(out.bytes, out.lateNs, out.autoFrame && out.firstPiece);
        }
    }
    if (!outgoing_.empty()) {
        sendTimer_.start(int(std::max<qint64>(0, outgoing_.front().dueMs - NowMs())));
        return;
    }
    // A slot may have restarted the timer through Queue's direct path, just to get automatic
    // sending its turn; the call below already gives it that.
    sendTimer_.stop();
    // The transmitter is free: automatic sending may go on.
    PumpAutoSend();
}

// --- Faults ------------------------------------------------------------------------

void Sensor::SetFaults(const Faults& faults) {
    // Copying alone would not arm anything: the three setters below derive closeAt_, silentFrom_
    // and the stray-byte timer from the copied values.
    faults_ = faults;
    SetCloseAfterFrames(faults.closeAfterFrames);
    SetSilentAfterFrames(faults.silentAfterFrames);
    SetUnsolicited(faults.unsolicitedEveryMs, faults.unsolicitedBytes);
}

void Sensor::AddFault(const FaultRule& rule) {
    faults_.rules.append(rule);
    // A rule passed in may carry a count from earlier use; starting at 0 makes it count only from
    // now on.
    faults_.rules.last().matched = 0;
    log_.Append(LogDirection::Event, -1, {}, QStringLiteral("fault ") + DescribeFaultRule(rule));
}

void Sensor::ClearFaults() {
    faults_ = Faults{};
    // These two limits live outside faults_, so resetting the struct does not switch them off.
    closeAt_ = 0;
    silentFrom_ = -1;
    unsolicitedTimer_.stop();
    DropPeriodicOutput();
    log_.Append(LogDirection::Event, -1, {}, QStringLiteral("faults cleared"));
}

void Sensor::SetCloseAfterFrames(int frames) {
    faults_.closeAfterFrames = std::max(0, frames);
    // With 10 requests counted, 3 gives 13. Zero or less turns the fault off.
    closeAt_ = frames > 0 ? requestCount_ + frames : 0;
}

void Sensor::SetSilentAfterFrames(int frames) {
    faults_.silentAfterFrames = frames;
    // Zero is a valid count here, unlike for closing, so off needs a negative value: at 10
    // requests, 0 gives 10 and -1 gives -1.
    silentFrom_ = frames >= 0 ? requestCount_ + frames : -1;
}

void Sensor::SetUnsolicited(int everyMs, const QByteArray& bytes) {
    faults_.unsolicitedEveryMs = std::max(0, everyMs);
    faults_.unsolicitedBytes = bytes.isEmpty() ? DefaultUnsolicitedBytes() : bytes;
    if (everyMs > 0) {
        // Restarts a timer that is already running, so a new period counts from this call.
        unsolicitedTimer_.start(everyMs);
        return;
    }
    unsolicitedTimer_.stop();
    DropPeriodicOutput();
}

// Replies and injected bytes stay queued. sendTimer_ may still be set for a removed entry; when it
// fires, PumpOutgoing looks at the new front and sets the timer again if that is not due.
void Sensor::DropPeriodicOutput() {
    // Stray bytes not yet handed to the line stop with their fault; what the line already
    // has is on its way, as on a real wire.
    std::erase_if(outgoing_, [](const Outgoing& out) { return out.periodic; });
}

void Sensor::OnUnsolicitedTick() {
    Outgoing out;
    out.direction = LogDirection::Unsolicited;
    out.bytes = faults_.unsolicitedBytes;
    out.dueMs = NowMs();
    out.note = QStringLiteral("unsolicited");
    // Keeps these bytes off Queue's direct path, so they wait in outgoing_, where
    // DropPeriodicOutput can still remove them.
    out.periodic = true;
    Queue(out);
}

// Not marked periodic, so with an empty queue the bytes are transmitted inside this call;
// otherwise they wait behind what is queued, and ending the periodic fault does not remove them.
void Sensor::InjectBytes(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return;
    Outgoing out;
    out.direction = LogDirection::Unsolicited;
    out.bytes = bytes;
    out.dueMs = NowMs();
    out.note = QStringLiteral("injected");
    Queue(out);
}

} // namespace sim
