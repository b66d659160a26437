#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class QIODevice;

namespace sim {

// What a log line records.
enum class LogDirection {
    Request,     // a request frame taken from the line
    Reply,       // bytes handed to the line in answer (one entry per piece sent)
    Unsolicited, // bytes sent on the sensor's own account (automatic sending, injected)
    Ignored,     // bytes dropped by the framing (no sync, short frame, unknown order)
    Event,       // a line event: connected, closed, baud rate changed, fault fired
};

struct LogEntry {
    qint64 nsecs = 0; // monotonic time since the log started
    LogDirection direction = LogDirection::Event;
    int order = -1; // order code of the request (or the request answered); -1 none
    QByteArray bytes;
    QString note; // what happened beyond the bytes ("delayed 3100 ms", "no reply")
};

// Log of every request and reply. Kept in memory for tests to query, and written line by
// line to a device (a file or standard output) when one is set, flushed per line:
//   <seconds.micro> <RX|TX|TX*|IGN|EVT> <order name> <hex bytes> [# note]
class FrameLog {
public:
    FrameLog();

    void Append(LogDirection direction, int order, const QByteArray& bytes,
                const QString& note = {});
    const QList<LogEntry>& Entries() const { return entries_; }
    // Order codes of the request frames, oldest first.
    QList<int> RequestOrders() const;
    // Request frames, oldest first.
    QList<QByteArray> Requests() const;
    // Every entry of one direction.
    QList<LogEntry> EntriesOf(LogDirection direction) const;
    void Clear();

    // Device the log lines are also written to; not owned. nullptr = none.
    void SetOutput(QIODevice* device) { output_ = device; }
    // Keeps only the last maxEntries in memory (default 100000) so a long run stays small.
    void SetMemoryLimit(int maxEntries) { limit_ = maxEntries; }

    static QString Format(const LogEntry& entry);

private:
    QList<LogEntry> entries_;
    QIODevice* output_ = nullptr;
    int limit_ = 100000;
    qint64 startNs_ = 0;
};

// Spaced upper-case hex: "00 55 00 05".
QString HexBytes(const QByteArray& bytes);

} // namespace sim
