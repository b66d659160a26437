#include "sim/sensor.h"

#include "sim/protocol.h"

#include <algorithm>
#include <cmath>

// Automatic sending: the frames the sensor sends on its own after ORD_AUTOSEND 1, paced
// by the line, counted and numbered.
namespace sim {

namespace {

// How far CONT may fall behind its schedule before the frames the line had no time for
// are given up (a rate above what the line carries). Below that, late frames are made up
// at once, so a late wake-up costs no frame.
constexpr qint64 CATCH_UP_NS = 100000000;
// Frames of passed parts the sensor holds while the line is busy; beyond, frames are
// dropped (logged and counted).
constexpr size_t OWED_FRAMES = 32;
// Highest rate of CONT: one frame every 10 µs.
constexpr double MAX_RATE = 100000.0;

qint64 PeriodNs(double framesPerSecond) {
    const double rate = std::clamp(framesPerSecond, 0.1, MAX_RATE);
    return qint64(std::llround(1e9 / rate));
}

} // namespace

void Sensor::AttachLine(const LineFlow* line) {
    if (!flows_.contains(line))
        flows_.append(line);
}

void Sensor::DetachLine(const LineFlow* line) {
    flows_.removeAll(line);
}

void Sensor::LineReady() {
    if (autoSend_)
        PumpAutoSend();
}

qint64 Sensor::LineBusyForNs() const {
    qint64 busy = 0;
    for (const LineFlow* flow : flows_) {
        const qint64 b = flow->BusyForNs();
        if (b < 0)
            return -1;
        busy = std::max(busy, b);
    }
    return busy;
}

void Sensor::SetAutoSendRate(double framesPerSecond) {
    settings_.autoSendRate = std::clamp(framesPerSecond, 0.1, MAX_RATE);
    RestartAutoSend();
}

void Sensor::ResetCounters() {
    counters_ = AutoSendCounters{};
    sequence_ = 0;
    log_.Append(LogDirection::Event, -1, {}, QStringLiteral("counters reset"));
}

void Sensor::AppendNextParts(const QList<PartValues>& values) {
    nextParts_.insert(nextParts_.end(), values.begin(), values.end());
}

void Sensor::StartAutoSend() {
    autoSend_ = true;
    autoTrigger_ = model_.ram.para[PARA_TRIGGER];
    const qint64 now = NowNs();
    contOriginNs_ = now;
    contMade_ = 0;
    nextPart_ = model_.LastPartIndexNs(now) + 1;
    owed_.clear();
    log_.Append(LogDirection::Event, ORD_AUTOSEND, {}, QStringLiteral("automatic sending on"));
    PumpAutoSend();
}

void Sensor::StopAutoSend(const QString& why) {
    if (!autoSend_)
        return;
    autoSend_ = false;
    autoSendTimer_.Stop();
    // What is queued goes: frames of passed parts not yet numbered, and frames handed out
    // whose first byte has not left. A frame already on its way is finished.
    const qint64 owed = qint64(owed_.size());
    owed_.clear();
    QList<qint64> purged;
    for (const Outgoing& out : outgoing_) {
        if (out.autoFrame && out.firstPiece)
            purged.append(out.sequence);
    }
    std::erase_if(outgoing_, [&purged](const Outgoing& out) {
        return out.autoFrame && purged.contains(out.sequence);
    });
    if (!purged.isEmpty()) {
        counters_.sent -= purged.size();
        // The newest numbers are given back, so that the numbers stay those of frames sent
        // or dropped; a purged frame with a dropped one after it counts as dropped.
        if (purged.last() == sequence_ - 1 && purged.last() - purged.first() == purged.size() - 1) {
            sequence_ = purged.first();
            counters_.purged += purged.size();
        } else {
            counters_.dropped += purged.size();
        }
    }
    counters_.purged += owed;
    // What the line still has to send is at most the frame under way.
    const qint64 busy = LineBusyForNs();
    log_.Append(LogDirection::Event, ORD_AUTOSEND, {},
                QStringLiteral("automatic sending off (%1): %2 queued frames purged, line busy %3")
                    .arg(why)
                    .arg(owed + purged.size())
                    .arg(busy < 0 ? QStringLiteral("until the socket has taken its bytes")
                                  : QStringLiteral("%1 us").arg(busy / 1000)));
}

void Sensor::RestartAutoSend() {
    if (!autoSend_)
        return;
    const qint64 now = NowNs();
    contOriginNs_ = now;
    contMade_ = 0;
    if (model_.ram.para[PARA_TRIGGER] != autoTrigger_) {
        // Another trigger mode: parts that passed before it count for nothing.
        autoTrigger_ = model_.ram.para[PARA_TRIGGER];
        nextPart_ = model_.LastPartIndexNs(now) + 1;
        owed_.clear();
    }
    PumpAutoSend();
}

void Sensor::SetConveyor(const Conveyor& conveyor) {
    model_.conveyor = conveyor;
    // Part numbers start afresh with the new belt timing.
    nextPart_ = model_.LastPartIndexNs(NowNs()) + 1;
    owed_.clear();
    RestartAutoSend();
}

void Sensor::PumpAutoSend() {
    if (!autoSend_ || autoPumping_)
        return;
    autoPumping_ = true;
    autoSendTimer_.Stop();
    const bool cont = model_.ram.para[PARA_TRIGGER] == TRIG_CONT;
    const bool silent = silentFrom_ >= 0 && requestCount_ >= silentFrom_;
    for (;;) {
        const qint64 now = NowNs();
        if (!cont)
            CollectParts(now);
        if (!outgoing_.empty())
            break; // the transmitter is busy; PumpOutgoing calls again once it is empty
        const qint64 busy = LineBusyForNs();
        if (busy < 0)
            break; // the line calls LineReady() when free
        if (cont) {
            const qint64 period = PeriodNs(settings_.autoSendRate);
            qint64 due = contOriginNs_ + (contMade_ + 1) * period;
            if (due > now || busy > 0) {
                autoSendTimer_.StartNs(std::max(due - now, busy));
                break;
            }
            if (now - due > CATCH_UP_NS) {
                // Half the margin stays behind, so the next frames still follow each
                // other on a paced line however late the simulator wakes.
                const qint64 skipped = (now - due - CATCH_UP_NS / 2) / period;
                contMade_ += skipped;
                counters_.notMade += skipped;
                due += skipped * period;
                log_.Append(LogDirection::Event, ORD_AUTOSEND, {},
                            QStringLiteral("%1 frames not made: the line carries fewer than %2/s")
                                .arg(skipped)
                                .arg(settings_.autoSendRate));
            }
            ++contMade_;
            if (silent) {
                ++counters_.notMade;
                continue;
            }
            SendAutoFrame(model_.MeasureNs(now), due, {});
            continue;
        }
        if (owed_.empty()) {
            if (model_.conveyor.enabled)
                autoSendTimer_.StartNs(model_.PartEndNs(nextPart_) - now);
            break;
        }
        if (busy > 0) {
            autoSendTimer_.StartNs(busy);
            break;
        }
        const OwedFrame frame = owed_.front();
        owed_.pop_front();
        SendAutoFrame(frame.data, frame.dueNs, QStringLiteral("part %1").arg(frame.part));
    }
    autoPumping_ = false;
}

void Sensor::CollectParts(qint64 nowNs) {
    if (!model_.conveyor.enabled)
        return;
    const bool silent = silentFrom_ >= 0 && requestCount_ >= silentFrom_;
    const qint64 last = model_.LastPartIndexNs(nowNs);
    qint64 dropFirst = -1;
    qint64 dropLast = -1;
    for (; nextPart_ <= last; ++nextPart_) {
        ++counters_.parts;
        std::optional<PartValues> values;
        if (!nextParts_.empty())
            values = nextParts_.front();
        const DataWords data = model_.MeasurePart(nextPart_, values);
        if (!data.trigger)
            continue; // SELF: a part too dark for the threshold does not trigger
        if (values)
            nextParts_.pop_front();
        if (silent || owed_.size() >= OWED_FRAMES) {
            ++sequence_;
            ++counters_.dropped;
            if (dropFirst < 0)
                dropFirst = nextPart_;
            dropLast = nextPart_;
            continue;
        }
        owed_.push_back(OwedFrame{nextPart_, model_.PartEndNs(nextPart_), data});
    }
    if (dropFirst >= 0)
        LogDropped(dropFirst, dropLast,
                   silent ? QStringLiteral("the sensor is silent")
                          : QStringLiteral("the line is busy, %1 frames wait").arg(OWED_FRAMES));
}

void Sensor::LogDropped(qint64 firstPart, qint64 lastPart, const QString& why) {
    const QString parts = firstPart == lastPart
                              ? QStringLiteral("part %1").arg(firstPart)
                              : QStringLiteral("parts %1-%2").arg(firstPart).arg(lastPart);
    log_.Append(LogDirection::Event, ORD_AUTOSEND, {},
                QStringLiteral("frames of %1 dropped: %2").arg(parts, why));
}

void Sensor::SendAutoFrame(const DataWords& data, qint64 dueNs, const QString& note) {
    const qint64 sequence = sequence_++;
    QByteArray frame = DataReply(ORD_AUTOSEND, data);
    if (settings_.sequenceWords) {
        PutWord(frame, 13, uint16_t(sequence & 0xFFFF));
        PutWord(frame, 14, uint16_t((sequence >> 16) & 0xFFFF));
    }
    // Faults on the automatic stream are the rules given for order 50; the echo faults
    // have nothing to spoil in a data frame.
    QList<const FaultRule*> active = FiringRules(ORD_AUTOSEND, 0xFFFF);
    active.removeIf([](const FaultRule* r) {
        return r->kind == FaultKind::WrongEcho || r->kind == FaultKind::Verbatim;
    });
    const QString what =
        QStringLiteral("frame %1").arg(sequence) + (note.isEmpty() ? QString() : ", " + note);
    for (const FaultRule* r : active) {
        if (r->kind == FaultKind::NoReply) {
            ++counters_.dropped;
            log_.Append(LogDirection::Event, ORD_AUTOSEND, {},
                        QStringLiteral("fault no-reply: %1 dropped").arg(what));
            return;
        }
    }
    QList<Outgoing> pieces = ApplyReplyFaults(frame, frame, active, NowMs());
    const qint64 late = std::max<qint64>(0, NowNs() - dueNs);
    for (int i = 0; i < pieces.size(); ++i) {
        Outgoing& out = pieces[i];
        out.direction = LogDirection::Unsolicited;
        out.autoFrame = true;
        out.firstPiece = i == 0;
        out.sequence = sequence;
        // Pieces that leave together with the first continue the line without a gap.
        out.lateNs = out.dueMs == pieces.first().dueMs ? late : -1;
        out.note = out.note.isEmpty() ? what : what + ", " + out.note;
        outgoing_.push_back(out);
    }
    ++counters_.sent;
    PumpOutgoing();
}

} // namespace sim
