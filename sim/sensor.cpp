#include "sim/sensor.h"

#include "sim/eepromfile.h"
#include "sim/protocol.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

enum Action { ACTION_BYTES = 0, ACTION_BAUD = 1, ACTION_CLOSE = 2 };

constexpr uint16_t WRONG_HEAD = 0x00AB;
constexpr char EXTRA_BYTE = char(0xEE);

bool Matches(const FaultRule& rule, uint16_t order, uint16_t row) {
    return (rule.order < 0 || rule.order == order) && (rule.row < 0 || rule.row == row);
}

} // namespace

Sensor::Sensor(const SensorSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings) {
    model_.noise = settings.noise;
    model_.SetSeed(settings.seed);
    SetIdentification(settings.identification);
    LoadEepromFile();
    model_.ram = model_.eeprom; // power-up: the working set comes from the EEPROM
    baudIndex_ = settings.baudIndex >= 0 ? settings.baudIndex : model_.eeprom.baudIndex;

    gapTimer_.setSingleShot(true);
    connect(&gapTimer_, &QTimer::timeout, this, &Sensor::OnGapTimeout);
    sendTimer_.setSingleShot(true);
    sendTimer_.setTimerType(Qt::PreciseTimer);
    connect(&sendTimer_, &QTimer::timeout, this, &Sensor::PumpOutgoing);
    autoSendTimer_.setTimerType(Qt::PreciseTimer);
    connect(&autoSendTimer_, &QTimer::timeout, this, &Sensor::OnAutoSendTick);
    unsolicitedTimer_.setTimerType(Qt::PreciseTimer);
    connect(&unsolicitedTimer_, &QTimer::timeout, this, &Sensor::OnUnsolicitedTick);
    clock_.start();
}

Sensor::~Sensor() = default;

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

bool Sensor::SaveEeprom() {
    if (settings_.eepromPath.isEmpty())
        return true;
    eepromError_ = SaveEepromFile(settings_.eepromPath, model_.eeprom);
    if (!eepromError_.isEmpty())
        log_.Append(LogDirection::Event, -1, {}, eepromError_);
    return eepromError_.isEmpty();
}

void Sensor::PowerCycle() {
    outgoing_.clear();
    sendTimer_.stop();
    autoSend_ = false;
    autoSendTimer_.stop();
    framer_.Reset();
    LoadEepromFile();
    model_.ram = model_.eeprom;
    const int old = baudIndex_;
    baudIndex_ = model_.eeprom.baudIndex <= 4 ? model_.eeprom.baudIndex : 1;
    log_.Append(LogDirection::Event, -1, {}, QStringLiteral("power cycle"));
    if (old != baudIndex_)
        emit BaudRateChanged(BaudRate());
}

void Sensor::SetIdentification(const QByteArray& text) {
    identification_ = text.left(FRAME_BYTES);
    identification_.append(QByteArray(FRAME_BYTES - identification_.size(), '\0'));
}

void Sensor::SetAutoSendRate(double framesPerSecond) {
    settings_.autoSendRate = framesPerSecond;
    RestartAutoSend();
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
    outgoing_.clear();
    sendTimer_.stop();
    autoSend_ = false;
    autoSendTimer_.stop();
    log_.Append(LogDirection::Event, -1, {}, QStringLiteral("line closed"));
}

// --- Requests ----------------------------------------------------------------------

void Sensor::HandleFrame(const QByteArray& request) {
    ++requestCount_;
    const uint16_t order = GetWord(request, 1);
    const uint16_t row = GetWord(request, 2);
    log_.Append(LogDirection::Request, order, request);

    if (silentFrom_ >= 0 && requestCount_ > silentFrom_) {
        log_.Append(LogDirection::Event, order, {}, QStringLiteral("silent: not answered"));
        return;
    }

    // Which rules fire for this request; each counts its own matches for every=N.
    QList<const FaultRule*> active;
    for (FaultRule& rule : faults_.rules) {
        if (!Matches(rule, order, row))
            continue;
        ++rule.matched;
        if (rule.matched % std::max(1, rule.every) == 0)
            active.append(&rule);
    }
    auto firing = [&active](FaultKind kind) -> const FaultRule* {
        for (const FaultRule* r : active) {
            if (r->kind == kind)
                return r;
        }
        return nullptr;
    };

    bool answered = false;
    QByteArray reply = BuildReply(request, &answered);
    if (firing(FaultKind::Verbatim)) {
        reply = request;
        answered = true;
    }
    if (answered && firing(FaultKind::NoReply)) {
        log_.Append(LogDirection::Event, order, {}, QStringLiteral("fault no-reply: reply lost"));
        answered = false;
    }
    if (answered)
        ApplyReplyFaults(request, reply, active);

    if (order == ORD_BAUDRATE) {
        Outgoing change;
        change.action = ACTION_BAUD;
        change.order = row;
        change.dueMs = NowMs();
        Queue(change);
    }
    if (closeAt_ > 0 && requestCount_ >= closeAt_) {
        closeAt_ = 0;
        faults_.closeAfterFrames = 0;
        Outgoing close;
        close.action = ACTION_CLOSE;
        close.dueMs = NowMs();
        Queue(close);
    }
}

QByteArray Sensor::EchoReply(const QByteArray& request) const {
    // The whole request comes back with the reply header in word 0; the program compares
    // the order's echo words and ignores the rest.
    QByteArray reply = request;
    PutWord(reply, 0, ECHO_HEAD);
    return reply;
}

QByteArray Sensor::DataReply(uint16_t word1, const DataWords& data) const {
    QByteArray reply = EmptyFrame();
    PutWord(reply, 0, ECHO_HEAD);
    PutWord(reply, 1, word1);
    const auto words = DataWordArray(data);
    for (int i = 0; i < int(words.size()); ++i)
        PutWord(reply, 2 + i, words[size_t(i)]);
    return reply;
}

QByteArray Sensor::ProfileReply(int block) const {
    const Profile prof = model_.LastProfile(NowMs());
    QByteArray reply = EmptyFrame();
    PutWord(reply, 0, ECHO_HEAD);
    PutWord(reply, 1, ORD_GETPROFILE);
    if (block >= 0 && block < 9) {
        for (int j = 0; j < 16; ++j)
            PutWord(reply, 2 + j, prof.points[size_t(16 * block + j)]);
    } else if (block == 9) {
        for (int j = 0; j < 6; ++j)
            PutWord(reply, 2 + j, prof.points[size_t(144 + j)]);
        PutWord(reply, 8, prof.max);
        PutWord(reply, 9, prof.min);
        PutWord(reply, 10, prof.count);
    }
    return reply;
}

QByteArray Sensor::BuildReply(const QByteArray& request, bool* answered) {
    SensorMemory& ram = model_.ram;
    SensorMemory& eeprom = model_.eeprom;
    const uint16_t order = GetWord(request, 1);
    const uint16_t arg = GetWord(request, 2);
    *answered = true;
    switch (order) {
    case ORD_SENDPARA:
        for (int i = 0; i < PARA_COUNT; ++i)
            ram.para[size_t(i)] = GetWord(request, 2 + i);
        if (autoSend_)
            RestartAutoSend();
        return EchoReply(request);
    case ORD_SENDVEC:
        // A row beyond the table is echoed but not stored.
        if (arg < ROW_COUNT) {
            for (int k = 0; k < ROW_VALUES; ++k)
                ram.teach[size_t(4 * arg + k)] = GetWord(request, 3 + k);
        }
        return EchoReply(request);
    case ORD_GETPARA: {
        QByteArray reply = EmptyFrame();
        PutWord(reply, 0, ECHO_HEAD);
        PutWord(reply, 1, ORD_GETPARA);
        for (int i = 0; i < PARA_COUNT; ++i)
            PutWord(reply, 2 + i, ram.para[size_t(i)]);
        return reply;
    }
    case ORD_GETVEC: {
        QByteArray reply = EmptyFrame();
        PutWord(reply, 0, ECHO_HEAD);
        PutWord(reply, 1, ORD_GETVEC);
        PutWord(reply, 2, arg);
        if (arg < ROW_COUNT) {
            for (int k = 0; k < ROW_VALUES; ++k)
                PutWord(reply, 3 + k, ram.teach[size_t(4 * arg + k)]);
        }
        return reply;
    }
    case ORD_GETDATA:
        return DataReply(ORD_GETDATA, model_.Measure(NowMs()));
    case ORD_SAVEEEPROM:
        eeprom.para = ram.para;
        eeprom.teach = ram.teach;
        eeprom.baudIndex = uint16_t(baudIndex_);
        SaveEeprom();
        return EchoReply(request);
    case ORD_GETVERSION:
        return identification_;
    case ORD_LOADEEPROM:
        ram.para = eeprom.para;
        ram.teach = eeprom.teach;
        if (autoSend_)
            RestartAutoSend();
        return EchoReply(request);
    case ORD_GETPROFILE:
        return ProfileReply(arg);
    case ORD_CALIBREF: {
        const uint16_t chDir = GetWord(request, 3);
        const uint16_t chRef = GetWord(request, 4);
        if (chDir > 0 && chRef > 0) {
            for (SensorMemory* m : {&ram, &eeprom}) {
                m->calibPower = arg;
                m->calibDir = chDir;
                m->calibRef = chRef;
            }
            SaveEeprom();
        } else {
            log_.Append(LogDirection::Event, order, {},
                        QStringLiteral("calibration with a dark channel refused"));
        }
        return EchoReply(request);
    }
    case ORD_AUTOSEND:
        *answered = false;
        if (arg == 1 && !autoSend_) {
            autoSend_ = true;
            nextPart_ = model_.LastPartIndex(NowMs()) + 1;
            RestartAutoSend();
        } else if (arg == 0) {
            autoSend_ = false;
            autoSendTimer_.stop();
        }
        return {};
    case ORD_CALIBPAGE:
        calibPage_ = arg;
        return EchoReply(request);
    case ORD_CALIBWRITE: {
        const int count = std::min<int>(GetWord(request, 3), 14);
        int outside = 0;
        for (int j = 0; j < count; ++j) {
            const uint16_t value = GetWord(request, 4 + j);
            WriteTableWord(ram, arg + j, value);
            if (!WriteTableWord(eeprom, arg + j, value))
                ++outside;
        }
        if (outside)
            log_.Append(
                LogDirection::Event, order, {},
                QStringLiteral("%1 words outside the calibration tables ignored").arg(outside));
        SaveEeprom();
        return EchoReply(request);
    }
    case ORD_BAUDRATE:
        return EchoReply(request);
    default:
        *answered = false;
        log_.Append(LogDirection::Event, order, {}, QStringLiteral("unknown order: no reply"));
        return {};
    }
}

void Sensor::ApplyReplyFaults(const QByteArray& request, QByteArray reply,
                              const QList<const FaultRule*>& active) {
    QStringList notes;
    int delayMs = 0;
    const FaultRule* split = nullptr;
    for (const FaultRule* rule : active) {
        switch (rule->kind) {
        case FaultKind::WrongHeader:
            PutWord(reply, 0, WRONG_HEAD);
            notes << QStringLiteral("wrong header");
            break;
        case FaultKind::WrongEcho: {
            const int echo = EchoWords(request);
            const int word = rule->value > 0 ? rule->value : std::max(1, echo - 1);
            PutWord(reply, word, GetWord(reply, word) ^ 0x0001);
            notes << QStringLiteral("wrong echo word %1").arg(word);
            break;
        }
        case FaultKind::Delay:
            delayMs += rule->value;
            notes << QStringLiteral("delayed %1 ms").arg(rule->value);
            break;
        case FaultKind::Split:
            split = rule;
            break;
        default:
            break;
        }
    }
    for (const FaultRule* rule : active) {
        if (rule->kind == FaultKind::Cut) {
            reply.truncate(rule->value);
            notes << QStringLiteral("cut to %1 bytes").arg(reply.size());
        } else if (rule->kind == FaultKind::Extra) {
            reply.append(QByteArray(rule->value, EXTRA_BYTE));
            notes << QStringLiteral("%1 extra bytes").arg(rule->value);
        } else if (rule->kind == FaultKind::Verbatim) {
            notes << QStringLiteral("request sent back");
        }
    }

    const uint16_t order = GetWord(request, 1);
    qint64 due = NowMs() + settings_.replyLatencyMs + delayMs;
    QList<QByteArray> pieces;
    if (split) {
        int at = 0;
        for (int size : split->pieces) {
            if (at >= reply.size())
                break;
            pieces << reply.mid(at, size);
            at += size;
        }
        if (at < reply.size())
            pieces << reply.mid(at);
    } else {
        pieces << reply;
    }
    const QString note = notes.join(QStringLiteral(", "));
    for (int i = 0; i < pieces.size(); ++i) {
        Outgoing out;
        out.dueMs = due;
        out.bytes = pieces[i];
        out.order = order;
        out.note = note;
        if (pieces.size() > 1)
            out.note = QStringLiteral("piece %1 of %2%3")
                           .arg(i + 1)
                           .arg(pieces.size())
                           .arg(note.isEmpty() ? QString() : ", " + note);
        Queue(out);
        due += split ? split->gapMs : 0;
    }
}

// --- Output ------------------------------------------------------------------------

void Sensor::Queue(const Outgoing& out) {
    outgoing_.push_back(out);
    if (!sendTimer_.isActive())
        sendTimer_.start(int(std::max<qint64>(0, outgoing_.front().dueMs - NowMs())));
}

void Sensor::PumpOutgoing() {
    // Strictly in order: a delayed reply holds back what was queued after it, as the
    // sensor's single transmitter would.
    while (!outgoing_.empty() && outgoing_.front().dueMs <= NowMs()) {
        const Outgoing out = outgoing_.front();
        outgoing_.pop_front();
        if (out.action == ACTION_BAUD) {
            baudIndex_ = out.order;
            log_.Append(LogDirection::Event, ORD_BAUDRATE, {},
                        QStringLiteral("baud rate %1").arg(BaudRate()));
            emit BaudRateChanged(BaudRate());
        } else if (out.action == ACTION_CLOSE) {
            log_.Append(LogDirection::Event, -1, {}, QStringLiteral("fault: line closed"));
            emit CloseLineRequested();
        } else {
            log_.Append(out.direction, out.order, out.bytes, out.note);
            emit Transmit(out.bytes);
        }
    }
    if (!outgoing_.empty())
        sendTimer_.start(int(std::max<qint64>(0, outgoing_.front().dueMs - NowMs())));
}

// --- Automatic sending ---------------------------------------------------------------

void Sensor::RestartAutoSend() {
    autoSendTimer_.stop();
    if (!autoSend_)
        return;
    if (model_.ram.para[PARA_TRIGGER] == TRIG_CONT) {
        const double rate = std::clamp(settings_.autoSendRate, 0.1, 1000.0);
        autoSendTimer_.setSingleShot(false);
        autoSendTimer_.start(std::max(1, int(std::lround(1000.0 / rate))));
        return;
    }
    // Triggered: one frame as each part leaves the view.
    if (!model_.conveyor.enabled)
        return;
    nextPart_ = std::max(nextPart_, model_.LastPartIndex(NowMs()) + 1);
    autoSendTimer_.setSingleShot(true);
    autoSendTimer_.start(int(std::max<qint64>(0, model_.PartEndMs(nextPart_) - NowMs())));
}

void Sensor::OnAutoSendTick() {
    if (!autoSend_)
        return;
    const bool silent = silentFrom_ >= 0 && requestCount_ >= silentFrom_;
    Outgoing out;
    out.direction = LogDirection::Unsolicited;
    out.order = ORD_AUTOSEND;
    out.dueMs = NowMs();
    if (model_.ram.para[PARA_TRIGGER] == TRIG_CONT) {
        out.bytes = DataReply(ORD_AUTOSEND, model_.Measure(NowMs()));
        if (!silent)
            Queue(out);
        return;
    }
    const qint64 last = model_.LastPartIndex(NowMs());
    for (; nextPart_ <= last; ++nextPart_) {
        const DataWords d = model_.MeasurePart(nextPart_);
        if (!d.trigger || silent)
            continue; // SELF: a part too dark for the threshold does not trigger
        out.bytes = DataReply(ORD_AUTOSEND, d);
        out.note = QStringLiteral("part %1").arg(nextPart_);
        Queue(out);
    }
    RestartAutoSend();
}

void Sensor::SetConveyor(const Conveyor& conveyor) {
    model_.conveyor = conveyor;
    nextPart_ = model_.LastPartIndex(NowMs()) + 1;
    RestartAutoSend();
}

// --- Faults ------------------------------------------------------------------------

void Sensor::SetFaults(const Faults& faults) {
    faults_ = faults;
    SetCloseAfterFrames(faults.closeAfterFrames);
    SetSilentAfterFrames(faults.silentAfterFrames);
    SetUnsolicited(faults.unsolicitedEveryMs, faults.unsolicitedBytes);
}

void Sensor::AddFault(const FaultRule& rule) {
    faults_.rules.append(rule);
    faults_.rules.last().matched = 0;
    log_.Append(LogDirection::Event, -1, {}, QStringLiteral("fault ") + DescribeFaultRule(rule));
}

void Sensor::ClearFaults() {
    faults_ = Faults{};
    closeAt_ = 0;
    silentFrom_ = -1;
    unsolicitedTimer_.stop();
    DropPeriodicOutput();
    log_.Append(LogDirection::Event, -1, {}, QStringLiteral("faults cleared"));
}

void Sensor::SetCloseAfterFrames(int frames) {
    faults_.closeAfterFrames = std::max(0, frames);
    closeAt_ = frames > 0 ? requestCount_ + frames : 0;
}

void Sensor::SetSilentAfterFrames(int frames) {
    faults_.silentAfterFrames = frames;
    silentFrom_ = frames >= 0 ? requestCount_ + frames : -1;
}

void Sensor::SetUnsolicited(int everyMs, const QByteArray& bytes) {
    faults_.unsolicitedEveryMs = std::max(0, everyMs);
    faults_.unsolicitedBytes = bytes.isEmpty() ? DefaultUnsolicitedBytes() : bytes;
    if (everyMs > 0) {
        unsolicitedTimer_.start(everyMs);
        return;
    }
    unsolicitedTimer_.stop();
    DropPeriodicOutput();
}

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
    out.periodic = true;
    Queue(out);
}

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
