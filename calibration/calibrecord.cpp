/*
 * Turns a CalibrationRecord into the JSON object the history stores, reads such an object back,
 * and words the record as warnings, a summary line or a full text. The record's kind decides which
 * half of it is written and read: search, final measurement and CALIBREF words for a reference
 * calibration, grid, checksum and echoed frames for a table. Writer and reader share the name
 * tables and must agree on the keys, so a change to one needs the same change in the other. A
 * malformed measurement, word or grid pair makes the reader give up the whole record, which
 * ReadHistory then counts as a skipped line.
 */
#include "calibration/calibrecord.h"

#include "calibration/tabletransfer.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>
#include <QStringList>

#include <array>
#include <cmath>

namespace calibration {

namespace {

// Two names for each kind: json is what the history file stores, so changing it makes existing
// records unreadable; name is display text and plays no part in reading.
struct KindEntry {
    RecordKind kind;
    const char* json;
    const char* name;
};
constexpr KindEntry kinds[] = {
    {RecordKind::Reference, "reference", "reference calibration"},
    {RecordKind::OtherSystem, "table-other-system", "table for another system"},
    {RecordKind::Factory, "table-factory", "factory table"},
};

// Here a single name serves both the file and the display, so rewording it also changes what
// RecordFromJson accepts.
struct OutcomeEntry {
    RecordOutcome outcome;
    const char* name;
};
constexpr OutcomeEntry outcomes[] = {
    {RecordOutcome::Success, "success"},
    {RecordOutcome::Refused, "refused"},
    {RecordOutcome::Failed, "failed"},
};

// Builds the byte-wise lookup table of the reflected CRC-32: entry n is the remainder after the
// eight bits of n have been shifted out, lowest bit first. For n = 128, seven plain shifts leave 1
// and the eighth yields 0xEDB88320.
std::array<uint32_t, 256> CrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

QJsonObject ReadingToJson(const ChannelReading& r) {
    return {{"power", r.power}, {"chDir", r.chDir}, {"chRef", r.chRef}};
}

// A word of the file: a whole number 0 .. 65535, or nothing.
std::optional<uint16_t> Word(const QJsonValue& v) {
    // A value that is no number becomes -1 and fails the range check. The tests run on the double,
    // before the cast, so 65536 or 1.5 is refused instead of being wrapped or truncated.
    const double d = v.toDouble(-1.0);
    if (!v.isDouble() || d < 0.0 || d > 65535.0 || d != std::floor(d)) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(d);
}

// A value that is no object gives an empty one here, whose missing members Word turns into
// nullopt; one bad member refuses the whole reading.
std::optional<ChannelReading> ReadingFromJson(const QJsonValue& v) {
    const QJsonObject o = v.toObject();
    const auto power = Word(o.value("power"));
    const auto dir = Word(o.value("chDir"));
    const auto ref = Word(o.value("chRef"));
    if (!v.isObject() || !power || !dir || !ref) {
        return std::nullopt;
    }
    return ChannelReading{*power, *dir, *ref};
}

// Rounds to one decimal for display only, so 99.96 shows as 100.0; the JSON keeps the full value.
QString Gloss(double v) {
    return QString::number(v, 'f', 1);
}

} // namespace

QString TableChecksum(std::span<const uint16_t> words) {
    // Built on the first call and kept for later ones.
    static const std::array<uint32_t, 256> table = CrcTable();
    uint32_t crc = 0xFFFFFFFFu;
    for (uint16_t w : words) {
        // High byte first, as on the line: 0x1234 enters as 0x12, then 0x34. Swapping them would
        // give a different checksum for the same table.
        for (uint8_t byte : {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w & 0xFF)}) {
            crc = table[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
        }
    }
    // The final inversion belongs to CRC-32. Padding with zeros keeps eight digits, so 0xAB12
    // becomes 0000AB12.
    return QStringLiteral("%1").arg(crc ^ 0xFFFFFFFFu, 8, 16, QLatin1Char('0')).toUpper();
}

QString KindName(RecordKind kind) {
    for (const KindEntry& k : kinds) {
        if (k.kind == kind) {
            return QLatin1String(k.name);
        }
    }
    return {};
}

QString OutcomeName(RecordOutcome outcome) {
    for (const OutcomeEntry& o : outcomes) {
        if (o.outcome == outcome) {
            return QLatin1String(o.name);
        }
    }
    return {};
}

QJsonObject RecordToJson(const CalibrationRecord& r) {
    QJsonObject o;
    o.insert("number", r.number);
    // Qt writes a local time in ISO form without its offset. Converting to a fixed offset first
    // adds it (+02:00, for example), so the record names the same instant when read in another
    // time zone.
    o.insert("time", r.time.toOffsetFromUtc(r.time.offsetFromUtc()).toString(Qt::ISODate));
    for (const KindEntry& k : kinds) {
        if (k.kind == r.kind) {
            o.insert("kind", QLatin1String(k.json));
        }
    }
    o.insert("sensor", QJsonObject{{"identification", r.identification}, {"name", r.sensorName}});
    o.insert("connection", r.connection);
    if (r.kind == RecordKind::Reference) {
        QJsonObject tile{{"value", r.reference.value}, {"tile", r.reference.tile}};
        // A date that was not entered is left out, and the reader turns the missing key back into
        // a null date.
        if (r.reference.certificateDue.isValid()) {
            tile.insert("certificateDue", r.reference.certificateDue.toString(Qt::ISODate));
        }
        o.insert("reference", tile);
        QJsonArray steps;
        for (const ChannelReading& s : r.search) {
            steps.append(ReadingToJson(s));
        }
        o.insert("search", steps);
        if (r.final) {
            o.insert("final", ReadingToJson(*r.final));
        }
        // Left out when no words were recorded; the reader gets the same empty list from the
        // missing key.
        if (!r.calibref.isEmpty()) {
            QJsonArray words;
            for (uint16_t w : r.calibref) {
                words.append(w);
            }
            o.insert("calibref", words);
        }
    } else {
        QJsonArray grid;
        for (const GridPair& p : r.grid) {
            // A pair is stored as a two-element array, raw first; the reader relies on this order.
            grid.append(QJsonArray{p.raw, p.ref});
        }
        o.insert("grid", grid);
        o.insert("tableChecksum", r.tableChecksum);
        o.insert("framesEchoed", r.framesEchoed);
    }
    o.insert("outcome", OutcomeName(r.outcome));
    o.insert("reason", r.reason);
    return o;
}

std::optional<CalibrationRecord> RecordFromJson(const QJsonObject& o) {
    CalibrationRecord r;
    const double number = o.value("number").toDouble(0.0);
    r.time = QDateTime::fromString(o.value("time").toString(), Qt::ISODate);
    // A missing number reads as 0 and is refused here. The upper bound keeps the cast to int in
    // range and leaves room for AppendRecord to add one to the highest number.
    if (number < 1 || number > 1e9 || number != std::floor(number) || !r.time.isValid()) {
        return std::nullopt;
    }
    r.number = static_cast<int>(number);
    const QString kind = o.value("kind").toString();
    bool kindKnown = false;
    for (const KindEntry& k : kinds) {
        if (kind == QLatin1String(k.json)) {
            r.kind = k.kind;
            kindKnown = true;
        }
    }
    const QString outcome = o.value("outcome").toString();
    bool outcomeKnown = false;
    for (const OutcomeEntry& e : outcomes) {
        if (outcome == QLatin1String(e.name)) {
            r.outcome = e.outcome;
            outcomeKnown = true;
        }
    }
    // Without this check an unknown name would pass as the defaults of a new record, a failed
    // reference calibration. It also has to come before the kind selects which half to read.
    if (!kindKnown || !outcomeKnown) {
        return std::nullopt;
    }
    const QJsonObject sensor = o.value("sensor").toObject();
    r.identification = sensor.value("identification").toString();
    r.sensorName = sensor.value("name").toString();
    r.connection = o.value("connection").toString();
    r.reason = o.value("reason").toString();
    if (r.kind == RecordKind::Reference) {
        const QJsonObject tile = o.value("reference").toObject();
        // A missing or non-numeric value falls back to 100.0, the default of ReferenceTile, and
        // does not refuse the record.
        r.reference.value = tile.value("value").toDouble(100.0);
        r.reference.tile = tile.value("tile").toString();
        r.reference.certificateDue =
            QDate::fromString(tile.value("certificateDue").toString(), Qt::ISODate);
        for (const QJsonValue& step : o.value("search").toArray()) {
            const auto reading = ReadingFromJson(step);
            if (!reading) {
                return std::nullopt;
            }
            r.search.append(*reading);
        }
        // No final measurement is a valid record, for a run that ended before it; one that is
        // present but malformed is not.
        if (o.contains("final")) {
            r.final = ReadingFromJson(o.value("final"));
            if (!r.final) {
                return std::nullopt;
            }
        }
        for (const QJsonValue& w : o.value("calibref").toArray()) {
            const auto word = Word(w);
            if (!word) {
                return std::nullopt;
            }
            r.calibref.append(*word);
        }
    } else {
        for (const QJsonValue& pair : o.value("grid").toArray()) {
            const QJsonArray a = pair.toArray();
            if (a.size() != 2 || !a[0].isDouble() || !a[1].isDouble()) {
                return std::nullopt;
            }
            r.grid.append({a[0].toDouble(), a[1].toDouble()});
        }
        r.tableChecksum = o.value("tableChecksum").toString();
        r.framesEchoed = o.value("framesEchoed").toInt(0);
    }
    return r;
}

// Derives the warnings from the record alone, so they are the same whenever it is shown again. Due
// date and channel limits apply only to a reference calibration, the outcome to all kinds.
QStringList RecordWarnings(const CalibrationRecord& r) {
    QStringList warnings;
    if (r.kind == RecordKind::Reference) {
        const QDate due = r.reference.certificateDue;
        // Compares with the date of the calibration, not today's: a certificate that ran out later
        // gives no warning.
        if (due.isValid() && r.time.date() > due) {
            warnings << QStringLiteral("The reference tile's certificate was past its due date "
                                       "(%1) when this calibration was made.")
                            .arg(due.toString(Qt::ISODate));
        }
        // The final measurement goes behind the search steps so that one loop checks both; its
        // index then equals the search's size. After ten steps, index 9 is step 10 and index 10
        // the final measurement.
        QList<ChannelReading> readings = r.search;
        if (r.final) {
            readings.append(*r.final);
        }
        for (qsizetype i = 0; i < readings.size(); ++i) {
            const ChannelReading& s = readings[i];
            const QString at = i < r.search.size()
                                   ? QStringLiteral("step %1").arg(i + 1)
                                   : QStringLiteral("the final measurement");
            if (s.chDir >= channelLimit || s.chRef >= channelLimit) {
                warnings << QStringLiteral("A channel was at its limit (%1 counts) in %2 "
                                           "(power %3: CH_DIR %4, CH_REF %5).")
                                .arg(channelLimit)
                                .arg(at)
                                .arg(s.power)
                                .arg(s.chDir)
                                .arg(s.chRef);
            }
        }
    }
    if (r.outcome != RecordOutcome::Success) {
        // Both texts go into one arg call, so a %1 or %2 inside the reason is not taken for a
        // placeholder.
        warnings << QStringLiteral("The calibration was %1: %2")
                        .arg(OutcomeName(r.outcome), r.reason);
    }
    return warnings;
}

// The time is printed in the record's own offset without conversion, so a record read from the
// file shows the clock time stored there.
QString RecordSummary(const CalibrationRecord& r) {
    return QStringLiteral("No. %1   %2   %3   %4")
        .arg(r.number)
        .arg(r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), KindName(r.kind),
             OutcomeName(r.outcome).toUpper());
}

QString RecordDetails(const CalibrationRecord& r) {
    QStringList lines;
    lines << QStringLiteral("Record No. %1: %2").arg(r.number).arg(KindName(r.kind));
    lines << QStringLiteral("Date and time: %1").arg(r.time.toString(Qt::ISODate));
    lines << QStringLiteral("Sensor: %1").arg(r.identification.isEmpty()
                                                   ? QStringLiteral("(no identification)")
                                                   : r.identification);
    if (!r.sensorName.isEmpty()) {
        lines << QStringLiteral("Sensor ID: %1").arg(r.sensorName);
    }
    lines << QStringLiteral("Connection: %1").arg(r.connection);
    if (r.kind == RecordKind::Reference) {
        // Tile and due date bring their own leading comma, so an empty one leaves no gap in the
        // line.
        lines << QStringLiteral("Reference: %1 GU%2%3")
                     .arg(Gloss(r.reference.value),
                          r.reference.tile.isEmpty()
                              ? QString()
                              : QStringLiteral(", tile %1").arg(r.reference.tile),
                          r.reference.certificateDue.isValid()
                              ? QStringLiteral(", certificate due %1")
                                    .arg(r.reference.certificateDue.toString(Qt::ISODate))
                              : QString());
        // Counted from 1, like the steps named in RecordWarnings, so a warning can be matched to
        // its line here.
        for (qsizetype i = 0; i < r.search.size(); ++i) {
            const ChannelReading& s = r.search[i];
            lines << QStringLiteral("Step %1: power %2, CH_DIR %3, CH_REF %4")
                         .arg(i + 1)
                         .arg(s.power)
                         .arg(s.chDir)
                         .arg(s.chRef);
        }
        if (r.final) {
            lines << QStringLiteral("Final measurement: power %1, CH_DIR %2, CH_REF %3")
                         .arg(r.final->power)
                         .arg(r.final->chDir)
                         .arg(r.final->chRef);
        }
        if (!r.calibref.isEmpty()) {
            QStringList words;
            for (uint16_t w : r.calibref) {
                words << QString::number(w);
            }
            lines << QStringLiteral("CALIBREF words: %1").arg(words.join(QLatin1Char(' ')));
        }
    } else {
        QStringList pairs;
        for (const GridPair& p : r.grid) {
            pairs << QStringLiteral("%1 -> %2").arg(Gloss(p.raw), Gloss(p.ref));
        }
        lines << QStringLiteral("Grid (GF RAW -> other system): %1").arg(pairs.join(QStringLiteral(", ")));
        // The 1001 is written out in the text and has to follow tableWords if that ever changes.
        lines << QStringLiteral("Table checksum (CRC-32 of 1001 words): %1").arg(r.tableChecksum);
        lines << QStringLiteral("Frames echoed: %1 of %2").arg(r.framesEchoed).arg(transferFrames);
    }
    lines << QStringLiteral("Outcome: %1%2")
                 .arg(OutcomeName(r.outcome).toUpper(),
                      r.reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(r.reason));
    return lines.join(QLatin1Char('\n'));
}

} // namespace calibration
