/*
 * Records what passes on the line, in memory and, when a device is set, as text. Append stamps an
 * entry, writes it out through Format and then stores it, trimming the oldest entries beyond the
 * limit. The queries walk the stored entries only, so they miss what has been trimmed or cleared,
 * even though the device has already received it.
 */
#include "sim/framelog.h"

#include "sim/protocol.h"

#include <QFileDevice>
#include <QIODevice>

#include <ctime>

namespace sim {

namespace {

// The monotonic clock does not follow changes of the system time, so differences from startNs_
// never run backwards.
qint64 MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The tags of the enum values are all three characters wide, so the columns after them line up.
const char* DirectionTag(LogDirection d) {
    switch (d) {
    case LogDirection::Request:
        return "RX ";
    case LogDirection::Reply:
        return "TX ";
    case LogDirection::Unsolicited:
        return "TX*";
    case LogDirection::Ignored:
        return "IGN";
    case LogDirection::Event:
        return "EVT";
    }
    return "?";
}

} // namespace

QString HexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

FrameLog::FrameLog() : startNs_(MonotonicNs()) {}

void FrameLog::Append(LogDirection direction, int order, const QByteArray& bytes,
                      const QString& note) {
    LogEntry e{MonotonicNs() - startNs_, direction, order, bytes, note};
    if (output_) {
        output_->write((Format(e) + '\n').toUtf8());
        // One line at a time reaches the disk, so a log read while the sensor runs (or
        // after it was killed) ends with a whole line.
        if (auto* file = qobject_cast<QFileDevice*>(output_))
            file->flush();
    }
    // The entry is moved only now, since Format above still needs its bytes and note.
    entries_.append(std::move(e));
    // A limit of 0 or less keeps everything.
    if (limit_ > 0 && entries_.size() > limit_)
        entries_.remove(0, entries_.size() - limit_);
}

QList<int> FrameLog::RequestOrders() const {
    QList<int> orders;
    for (const auto& e : entries_) {
        if (e.direction == LogDirection::Request)
            orders.append(e.order);
    }
    return orders;
}

QList<QByteArray> FrameLog::Requests() const {
    QList<QByteArray> frames;
    for (const auto& e : entries_) {
        if (e.direction == LogDirection::Request)
            frames.append(e.bytes);
    }
    return frames;
}

QList<LogEntry> FrameLog::EntriesOf(LogDirection direction) const {
    QList<LogEntry> list;
    for (const auto& e : entries_) {
        if (e.direction == direction)
            list.append(e);
    }
    return list;
}

// startNs_ stays, so later entries go on counting from the construction of the log.
void FrameLog::Clear() {
    entries_.clear();
}

QString FrameLog::Format(const LogEntry& e) {
    // 1234567890 ns come out as 1.234567: microseconds are cut, not rounded, and padded to six
    // digits.
    QString line = QStringLiteral("%1.%2 %3 %4")
                       .arg(e.nsecs / 1000000000LL)
                       .arg((e.nsecs / 1000) % 1000000, 6, 10, QLatin1Char('0'))
                       .arg(QLatin1String(DirectionTag(e.direction)))
                       .arg(e.order >= 0 ? QString::fromLatin1(OrderName(uint16_t(e.order)))
                                         : QStringLiteral("-"));
    if (e.order >= 0 && !IsKnownOrder(uint16_t(e.order)))
        line += QStringLiteral("(%1)").arg(e.order);
    if (!e.bytes.isEmpty())
        line += ' ' + HexBytes(e.bytes);
    if (!e.note.isEmpty())
        line += QStringLiteral(" # ") + e.note;
    return line;
}

} // namespace sim
