// Taking up a queue directory left by an earlier run: its segments read and checked, the
// saved position fitted to them, and whatever cannot be read set aside for a person to
// look at instead of deleted.

#include "cli/diskqueue.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace cli {

namespace {

constexpr const char* headName = "head";

// What a segment holds: the byte after each whole record, in order. A record ends with a
// line feed and holds no zero byte: a power cut may leave zeros where a write was under
// way, and the line they fall in is passed over (torn), the records after it kept. The
// bytes after the last line feed are a record cut off.
struct SegmentScan {
    bool readable = false;
    QString reason;
    QList<int64_t> lineEnds;
    int64_t torn = 0;      // lines passed over
    int64_t lastEnd = 0;   // after the last line feed
    int64_t bytes = 0;
};

SegmentScan ScanSegment(QFile* file) {
    SegmentScan scan;
    const QByteArray all = file->readAll();
    if (file->error() != QFileDevice::NoError) {
        scan.reason = file->errorString();
        return scan;
    }
    scan.readable = true;
    scan.bytes = all.size();
    qsizetype at = 0;
    while (at < all.size()) {
        const qsizetype end = all.indexOf('\n', at);
        if (end < 0) {
            break;
        }
        const bool torn = std::memchr(all.constData() + at, '\0', static_cast<size_t>(end - at));
        at = end + 1;
        scan.lastEnd = at;
        if (torn) {
            ++scan.torn;
        } else {
            scan.lineEnds << at;
        }
    }
    return scan;
}

// "SEGMENT OFFSET TAKEN", or false.
bool ParseHead(const QByteArray& text, int64_t* segment, int64_t* offset, int64_t* taken) {
    const QList<QByteArray> words = text.simplified().split(' ');
    bool ok[3] = {false, false, false};
    if (words.size() != 3) {
        return false;
    }
    *segment = words[0].toLongLong(&ok[0]);
    *offset = words[1].toLongLong(&ok[1]);
    *taken = words[2].toLongLong(&ok[2]);
    return ok[0] && ok[1] && ok[2];
}

} // namespace

QString DiskQueue::SetAside(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QString aside = name + QStringLiteral(".unreadable");
    for (int n = 2; dir.Exists(aside); ++n) {
        aside = name + QStringLiteral(".unreadable.%1").arg(n);
    }
    return dir.Rename(name, aside) ? aside : QString();
}

QString DiskQueue::SetAsideNote(const QString& path, const QString& reason) {
    const QString aside = SetAside(path);
    return aside.isEmpty()
               ? QStringLiteral("queue file %1 cannot be read (%2) nor set aside: left as it is")
                     .arg(path, reason)
               : QStringLiteral("queue file %1 cannot be read (%2): set aside as %3")
                     .arg(path, reason, aside);
}

bool DiskQueue::Open(QString* error, QStringList* openNotes) {
    openResult = dir.Open(directory, &openError);
    if (openResult != QueueDirectory::Opened::Yes) {
        *error = openError;
        return false;
    }
    int64_t savedSegment = -1;
    int64_t savedOffset = 0;
    int64_t savedTaken = 0;
    const QString headPath = dir.FilePath(QLatin1String(headName));
    QByteArray headText;
    QString headWhy;
    bool headUnreadable = false;
    if (dir.ReadSmall(QLatin1String(headName), 128, &headText, &headWhy)) {
        headUnreadable = !ParseHead(headText, &savedSegment, &savedOffset, &savedTaken);
    } else if (!headWhy.isEmpty()) {
        headUnreadable = true;
        headWhy = QStringLiteral(" (%1)").arg(headWhy);
    }

    // Twelve digits, and past them as many as the number needs (no leading zero, so that
    // one number has one name).
    static const QRegularExpression segmentName(QStringLiteral("^(\\d{12}|[1-9]\\d{12,17})\\.q$"));
    QList<int64_t> numbers;
    for (const QString& name : dir.Names()) {
        const QRegularExpressionMatch m = segmentName.match(name);
        if (m.hasMatch()) {
            numbers << m.captured(1).toLongLong();
        }
    }
    std::sort(numbers.begin(), numbers.end());
    QList<int64_t> headLineEnds;
    for (const int64_t n : numbers) {
        nextNumber = std::max(nextNumber, n + 1);
        const QString path = SegmentPath(n);
        QString why;
        const std::unique_ptr<QFile> file = OpenSegment(n, &why);
        SegmentScan scan;
        if (file) {
            scan = ScanSegment(file.get());
        } else {
            scan.reason = why;
        }
        if (!scan.readable) {
            notes << SetAsideNote(path, scan.reason);
            continue;
        }
        if (scan.bytes > scan.lastEnd) {
            notes << QStringLiteral("queue file %1: %2 bytes after its last whole frame left "
                                    "out (cut off by a crash)")
                         .arg(path)
                         .arg(scan.bytes - scan.lastEnd);
        }
        if (scan.torn > 0) {
            notes << QStringLiteral("queue file %1: %2 frames torn by a power cut (zero bytes "
                                    "in them) left out, the others kept")
                         .arg(path)
                         .arg(scan.torn);
        }
        if (scan.lineEnds.isEmpty()) {
            if (scan.bytes == 0) {
                dir.Remove(SegmentName(n)); // begun and never written
            } else {
                notes << SetAsideNote(path, QStringLiteral("no whole frame in it"));
            }
            continue;
        }
        if (n == savedSegment) {
            headLineEnds = scan.lineEnds;
        }
        segments.push_back({n, scan.lineEnds.size(), false});
    }

    if (headUnreadable && !segments.empty()) {
        notes << QStringLiteral("saved queue position %1 cannot be read%2: the frames are sent "
                                "again from the oldest one kept")
                     .arg(headPath, headWhy);
    } else if (savedSegment >= 0 && !segments.empty() && savedSegment >= segments.front().number) {
        const auto at = std::find_if(segments.begin(), segments.end(),
                                     [&](const Segment& s) { return s.number == savedSegment; });
        if (at == segments.end()) {
            notes << QStringLiteral("saved queue position names queue file %1, which is not "
                                    "there: the frames are sent again from the oldest one kept")
                         .arg(SegmentPath(savedSegment));
        } else {
            // Every segment before the saved one was acknowledged: one left behind by a
            // run that ended before it could delete it goes now.
            while (segments.front().number != savedSegment) {
                dir.Remove(SegmentName(segments.front().number));
                segments.pop_front();
            }
            PlaceHead(headLineEnds, savedOffset, savedTaken, &notes);
        }
    }
    // A saved position older than every segment: those before it were all acknowledged
    // and deleted, and the oldest segment kept is sent whole.
    if (!segments.empty() && headTaken == segments.front().records) {
        RemoveFront();
    }
    for (const Segment& s : segments) {
        endIndex += s.records;
    }
    endIndex -= headTaken;
    sendTaken = headTaken;
    sendOffset = headOffset;
    opened = true;
    DropOverCapacity(&notes);
    *openNotes += notes;
    notes.clear();
    return true;
}

void DiskQueue::PlaceHead(const QList<int64_t>& lineEnds, int64_t offset, int64_t taken,
                          QStringList* out) {
    const QString path = SegmentPath(segments.front().number);
    const int64_t whole = lineEnds.isEmpty() ? 0 : lineEnds.last();
    if (offset < 0 || offset > whole) {
        headMoved = true;
        *out << QStringLiteral("saved queue position %1 is past the end of queue file %2: "
                               "its frames are sent again from the first")
                    .arg(offset)
                    .arg(path);
        return;
    }
    // The record the position falls in, or the one it starts: the nearest whole frame
    // at or before it, so that a bad position repeats frames and never skips one.
    const auto after = std::upper_bound(lineEnds.begin(), lineEnds.end(), offset);
    const int64_t records = after - lineEnds.begin();
    const int64_t start = records == 0 ? 0 : lineEnds[records - 1];
    if (start != offset || records != taken) {
        headMoved = true; // the repaired position is saved at the next sync
        *out << QStringLiteral("saved queue position %1 does not fit queue file %2: moved to "
                               "the frame at %3")
                    .arg(offset)
                    .arg(path)
                    .arg(start);
    }
    headOffset = start;
    headTaken = records;
}

// A queue left by a run with a larger --queue-frames keeps only the newest capacity
// records, as a full queue would: whole segments go at once, the rest record by record.
void DiskQueue::DropOverCapacity(QStringList* out) {
    if (Size() <= capacity) {
        return;
    }
    const int64_t before = Size();
    while (segments.size() > 1 && Size() - (segments.front().records - headTaken) >= capacity) {
        const int64_t left = segments.front().records - headTaken;
        headIndex += left;
        sendIndex += left;
        dropped += left;
        RemoveFront();
    }
    while (Size() > capacity) {
        Acknowledge();
        ++dropped;
    }
    *out << QStringLiteral("the queue held %1 frames, more than --queue-frames %2: the oldest "
                           "%3 dropped")
                .arg(before)
                .arg(capacity)
                .arg(before - Size());
}

} // namespace cli
