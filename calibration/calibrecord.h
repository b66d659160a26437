#pragma once

// One calibration as an auditor reads it afterwards: what was calibrated when, on which
// sensor over which connection, against which reference, what the sensor measured and
// what it was sent, and how it ended. Every reference calibration that ran (success or
// refusal) and every table sent to the sensor leaves one record in the calibration
// history (calibhistory.h), one JSON object a line.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace calibration {

// What was calibrated.
enum class RecordKind {
    Reference,   // the power search on the gloss-100 reference and ORD_CALIBREF
    OtherSystem, // the table for another system into the sensor's EEPROM
    Factory,     // the factory table
};

enum class RecordOutcome {
    Success, // the sensor echoed everything it was sent
    Refused, // the search's result lay outside 2501 .. 3899: nothing was confirmed
    Failed,  // an exchange failed on the way; the reason says which
};

// The reference target, as the operator entered it once (kept as settings).
struct ReferenceTile {
    double value = 100.0; // gloss units the reference is certified for
    QString tile;         // the tile's identification, may be empty
    QDate certificateDue; // when its certificate runs out; null when not entered
};

// One measurement of the power search or the final measurement: the power sent and the
// two channels it gave, in counts.
struct ChannelReading {
    uint16_t power = 0;
    uint16_t chDir = 0;
    uint16_t chRef = 0;
    bool operator==(const ChannelReading&) const = default;
};

struct GridPair {
    double raw = 0.0; // this sensor's GF RAW
    double ref = 0.0; // the other system's reading
    bool operator==(const GridPair&) const = default;
};

struct CalibrationRecord {
    int number = 0; // 1, 2, 3 ... in the order the history received them
    QDateTime time;
    RecordKind kind = RecordKind::Reference;
    QString identification; // the sensor's own text from the line check
    QString sensorName;     // SENSOR ID as the operator typed it, may be empty
    QString connection;     // "RS232 port 1 (/dev/ttyS0) at 19200 baud", "TCP/IP 10.0.0.5 port 5000"
    RecordOutcome outcome = RecordOutcome::Failed;
    QString reason; // why it was refused or failed; empty on success

    // Reference calibration.
    ReferenceTile reference;
    QList<ChannelReading> search;         // each step's power and readings, in order
    std::optional<ChannelReading> final;  // the measurement at average 32768
    QList<uint16_t> calibref;             // words 2-17 of the ORD_CALIBREF frame as sent

    // Table transfer.
    QList<GridPair> grid;     // the used rows of the grid, in row order
    QString tableChecksum;    // CRC-32 of the 1001 words as sent (big-endian), 8 hex digits
    int framesEchoed = 0;     // of transferFrames
};

// The words of a channel at its limit: the sensor's converters hold 12 bits.
constexpr uint16_t channelLimit = 4095;

// CRC-32 (IEEE 802.3, as zlib and `crc32` compute it) of the words as they go over the
// line, high byte first, as 8 upper-case hex digits.
QString TableChecksum(std::span<const uint16_t> words);

// The record as its JSON object and back. A line that is not a record (a torn last line,
// another program's text) gives nullopt.
QJsonObject RecordToJson(const CalibrationRecord& record);
std::optional<CalibrationRecord> RecordFromJson(const QJsonObject& object);

// The names used in the file and on the certificate.
QString KindName(RecordKind kind);         // "reference", "table for another system", "factory table"
QString OutcomeName(RecordOutcome outcome); // "success", "refused", "failed"

// What the certificate warns of: the tile's certificate past its due date at the time of
// the calibration, a channel at its limit during the search, a run that did not succeed.
QStringList RecordWarnings(const CalibrationRecord& record);

// One line for a list of records: number, date and time, what, outcome.
QString RecordSummary(const CalibrationRecord& record);
// The whole record as lines of text, for the history view and pelko-cli.
QString RecordDetails(const CalibrationRecord& record);

} // namespace calibration
