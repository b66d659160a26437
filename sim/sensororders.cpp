/*
 * Turns one received request frame into the sensor's timed output. HandleFrame counts and logs the
 * request, asks FiringRules which fault rules strike this time, and lets BuildReply carry out the
 * order and compose the undisturbed answer. ApplyReplyFaults then spoils that answer and splits it
 * into Outgoing items, which HandleFrame queues in list order. Orders act on two memories, ram and
 * eeprom, and some change state that outlives the request: automatic sending, the calibration page
 * and the profile being fetched.
 */
#include "sim/sensor.h"

#include "sim/protocol.h"

#include <algorithm>

// How the sensor answers each request, and how a fault spoils the answer.
namespace sim {

namespace {

constexpr uint16_t WRONG_HEAD = 0x00AB;
constexpr char EXTRA_BYTE = char(0xEE);

// A negative order or row in the rule is a wildcard: order -1 with row 3 matches row 3 of every
// order.
bool Matches(const FaultRule& rule, uint16_t order, uint16_t row) {
    return (rule.order < 0 || rule.order == order) && (rule.row < 0 || rule.row == row);
}

} // namespace

// Not a pure query: each call advances the match counters, so call it once per frame. The pointers
// lead into faults_.rules and hold only while that list is not changed.
QList<const FaultRule*> Sensor::FiringRules(uint16_t order, uint16_t row) {
    // Rules for order 50 act on the automatically sent frames (row 0xFFFF here), never on
    // the ORD_AUTOSEND request, which has no reply; each counts its own matches for every=N.
    const bool autoFrame = order == ORD_AUTOSEND && row == 0xFFFF;
    QList<const FaultRule*> active;
    for (FaultRule& rule : faults_.rules) {
        // For an automatic frame the rule's row is not compared; its order alone decides.
        if (autoFrame ? rule.order != ORD_AUTOSEND : (rule.order == ORD_AUTOSEND || !Matches(rule, order, row)))
            continue;
        // Counted before the test, so every=3 fires on the 3rd, 6th and 9th match. An every of 0
        // or less is taken as 1, which also avoids a division by zero.
        ++rule.matched;
        if (rule.matched % std::max(1, rule.every) == 0)
            active.append(&rule);
    }
    return active;
}

void Sensor::HandleFrame(const QByteArray& request) {
    ++requestCount_;
    const uint16_t order = GetWord(request, 1);
    const uint16_t row = GetWord(request, 2);
    log_.Append(LogDirection::Request, order, request);

    // With silentFrom_ at 5, requests 1 to 5 are answered and the 6th is not; a negative value
    // turns this off. Returning here means a silenced request changes no memory, advances no rule
    // counter and triggers no close.
    if (silentFrom_ >= 0 && requestCount_ > silentFrom_) {
        log_.Append(LogDirection::Event, order, {}, QStringLiteral("silent: not answered"));
        return;
    }

    const QList<const FaultRule*> active = FiringRules(order, row);
    auto firing = [&active](FaultKind kind) -> const FaultRule* {
        for (const FaultRule* r : active) {
            if (r->kind == kind)
                return r;
        }
        return nullptr;
    };

    bool answered = false;
    // Runs even when a no-reply rule fires: the order still takes effect and only its answer is
    // lost.
    QByteArray reply = BuildReply(request, &answered);
    // Supplies an answer even where BuildReply gave none, as for an unknown order. The no-reply
    // check comes afterwards, so it wins when both fire.
    if (firing(FaultKind::Verbatim)) {
        reply = request;
        answered = true;
    }
    if (answered && firing(FaultKind::NoReply)) {
        log_.Append(LogDirection::Event, order, {}, QStringLiteral("fault no-reply: reply lost"));
        answered = false;
    }
    if (answered) {
        for (const Outgoing& out :
             ApplyReplyFaults(request, reply, active, NowMs() + settings_.replyLatencyMs))
            Queue(out);
    }

    // Queued after the echo, and also when a fault has swallowed the echo. The order field carries
    // word 2 of the request here, not an order code.
    if (order == ORD_BAUDRATE) {
        Outgoing change;
        change.action = Outgoing::ACTION_BAUD;
        change.order = row;
        change.dueMs = NowMs();
        Queue(change);
    }
    // With closeAt_ at 3, the close is queued behind the reply to the 3rd request. Both settings
    // are cleared so that it happens once.
    if (closeAt_ > 0 && requestCount_ >= closeAt_) {
        closeAt_ = 0;
        faults_.closeAfterFrames = 0;
        Outgoing close;
        close.action = Outgoing::ACTION_CLOSE;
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

QByteArray Sensor::ProfileReply(int block) {
    // A fetch reads the ten blocks of one profile: block 0 takes the profile as it is, and
    // the blocks after it come from that copy, so a part passing mid-fetch cannot tear it.
    if (block == 0 || !fetchProfile_)
        fetchProfile_ = model_.LastProfileNs(NowNs());
    // Copied before the reset below, because block 9 still has to be filled from it.
    const Profile prof = *fetchProfile_;
    if (block >= 9)
        fetchProfile_.reset();
    QByteArray reply = EmptyFrame();
    PutWord(reply, 0, ECHO_HEAD);
    PutWord(reply, 1, ORD_GETPROFILE);
    // Nine blocks of 16 carry points 0 to 143 (block 2 holds 32 to 47); block 9 carries the last
    // six, 144 to 149, then max, min and count. A higher block number gets the two header words
    // only and ends the fetch too.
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
            // The values start at word 3 because word 2 is the row; row 3 goes to teach[12]
            // onwards.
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
        // For a row beyond the table the reply still names the row, but no values are filled in.
        if (arg < ROW_COUNT) {
            for (int k = 0; k < ROW_VALUES; ++k)
                PutWord(reply, 3 + k, ram.teach[size_t(4 * arg + k)]);
        }
        return reply;
    }
    case ORD_GETDATA:
        return DataReply(ORD_GETDATA, model_.Measure(NowMs()));
    case ORD_SAVEEEPROM:
        // Calibration needs no copy here, since the calibration orders write to both memories
        // themselves.
        eeprom.para = ram.para;
        eeprom.teach = ram.teach;
        eeprom.baudIndex = uint16_t(baudIndex_);
        SaveEeprom();
        return EchoReply(request);
    case ORD_GETVERSION:
        return identification_;
    case ORD_LOADEEPROM:
        // Only parameters and teach rows come back; the stored baud index is not applied.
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
        // A zero in either channel leaves both memories untouched. The request is echoed all the
        // same, so only the log shows the refusal.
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
        // A 1 while sending already runs does not restart it, and values other than 0 and 1 do
        // nothing.
        if (arg == 1 && !autoSend_)
            StartAutoSend();
        else if (arg == 0)
            StopAutoSend(QStringLiteral("ORD_AUTOSEND 0"));
        return {};
    case ORD_CALIBPAGE:
        calibPage_ = arg;
        return EchoReply(request);
    case ORD_CALIBWRITE: {
        // At most 14 words, request words 4 to 17, are read: a count of 20 stores 14, though the
        // echo still says 20.
        const int count = std::min<int>(GetWord(request, 3), 14);
        int outside = 0;
        for (int j = 0; j < count; ++j) {
            const uint16_t value = GetWord(request, 4 + j);
            // The same address goes to both memories; only the eeprom result is counted, so a word
            // outside the tables counts once.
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
    // Only the echo is made here; HandleFrame queues the change of rate itself.
    case ORD_BAUDRATE:
        return EchoReply(request);
    default:
        *answered = false;
        log_.Append(LogDirection::Event, order, {}, QStringLiteral("unknown order: no reply"));
        return {};
    }
}

QList<Sensor::Outgoing> Sensor::ApplyReplyFaults(const QByteArray& request, QByteArray reply,
                                                 const QList<const FaultRule*>& active,
                                                 qint64 dueMs) {
    QStringList notes;
    int delayMs = 0;
    const FaultRule* split = nullptr;
    // Words are altered in this pass and the length in the next, so a cut cannot remove a word
    // before it is spoiled, whatever the order of the rules.
    for (const FaultRule* rule : active) {
        switch (rule->kind) {
        case FaultKind::WrongHeader:
            PutWord(reply, 0, WRONG_HEAD);
            notes << QStringLiteral("wrong header");
            break;
        case FaultKind::WrongEcho: {
            const int echo = EchoWords(request);
            // Without a value the last echo word is hit: 4 echo words give word 3. The lower limit
            // of 1 keeps the header out of it. Flipping the lowest bit is sure to change the word.
            const int word = rule->value > 0 ? rule->value : std::max(1, echo - 1);
            PutWord(reply, word, GetWord(reply, word) ^ 0x0001);
            notes << QStringLiteral("wrong echo word %1").arg(word);
            break;
        }
        case FaultKind::Delay:
            // Several delays add up, 100 and 50 giving 150 ms, whereas of several split rules the
            // last one counts.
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
    // Here the order of the rules matters: cut to 10 then 4 extra gives 14 bytes, the reverse
    // gives 10.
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
    qint64 due = dueMs + delayMs;
    QList<Outgoing> result;
    for (const FaultRule* rule : active) {
        // Garbage is due at the same moment as the reply, so its place ahead of it in the list is
        // what puts it first.
        if (rule->kind == FaultKind::Garbage && rule->value > 0) {
            Outgoing out;
            out.dueMs = due;
            out.bytes = GarbageBytes(rule->value);
            out.order = order;
            out.note = QStringLiteral("garbage of %1 bytes before the reply").arg(rule->value);
            result.append(out);
        }
    }
    QList<QByteArray> pieces;
    if (split) {
        int at = 0;
        // Sizes 10 and 10 split a 36-byte reply into 10, 10 and a remainder of 16. Sizes left over
        // once the reply is used up are dropped.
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
        result.append(out);
        // The gap accumulates: with 20 ms, three pieces are due at 0, 20 and 40 ms after the
        // first.
        due += split ? split->gapMs : 0;
    }
    return result;
}

} // namespace sim
