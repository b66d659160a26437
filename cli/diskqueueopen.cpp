// Taking up a queue directory left by an earlier run: its segments read and checked, the
// saved position fitted to them, and whatever cannot be read set aside for a person to
// look at instead of deleted.

#include "cli/diskqueue.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace cli {

namespace {

constexpr const char* headName = "head";

// What a segment holds: the byte after each whole record, in order. A record ends with a
// line feed and holds no zero byte (a power cut may leave zeros where a write was under
// way); everything from the first part that is no whole record on is left out.
struct SegmentScan {
    bool readable = false;
    QString reason;
    QList<int64_t> lineEnds;
    int64_t bytes = 0;
};

SegmentScan ScanSegment(const QString& path) {
    SegmentScan scan;
    const QFileInfo info(path);
    if (!info.isFile()) {
        scan.reason = info.isDir() ? QStringLiteral("a directory") : QStringLiteral("not a file");
        return scan;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        scan.reason = file.errorString();
        return scan;
    }
    const QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        scan.reason = file.errorString();
        return scan;
    }
    scan.readable = true;
    scan.bytes = all.size();
    const qsizetype firstZero = all.indexOf('\0');
    qsizetype at = 0;
    while (at < all.size()) {
        const qsizetype end = all.indexOf('\n', at);
        if (end < 0 || (firstZero >= 0 && firstZero < end)) {
            break;
        }
        at = end + 1;
        scan.lineEnds << at;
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
    QString aside = path + QStringLiteral(".unreadable");
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = path + QStringLiteral(".unreadable.%1").arg(n);
    }
    return QDir().rename(path, aside) ? QFileInfo(aside).fileName() : QString();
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
    if (!QDir().mkpath(directory) || !QFileInfo(directory).isDir()) {
        openError = QStringLiteral("queue directory %1 cannot be created").arg(directory);
        *error = openError;
        return false;
    }
    const QDir dir(directory);
    int64_t savedSegment = -1;
    int64_t savedOffset = 0;
    int64_t savedTaken = 0;
    QFile headFile(dir.filePath(QLatin1String(headName)));
    bool headUnreadable = false;
    if (headFile.open(QIODevice::ReadOnly)) {
        headUnreadable = !ParseHead(headFile.readAll(), &savedSegment, &savedOffset, &savedTaken);
    }

    static const QRegularExpression segmentName(QStringLiteral("^(\\d{12})\\.q$"));
    QList<int64_t> numbers;
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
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
        const SegmentScan scan = ScanSegment(path);
        if (!scan.readable) {
            notes << SetAsideNote(path, scan.reason);
            continue;
        }
        const int64_t whole = scan.lineEnds.isEmpty() ? 0 : scan.lineEnds.last();
        if (scan.bytes > whole) {
            notes << QStringLiteral("queue file %1: %2 bytes after its last whole frame left "
                                    "out (cut off by a crash)")
                         .arg(path)
                         .arg(scan.bytes - whole);
        }
        if (scan.lineEnds.isEmpty()) {
            if (scan.bytes == 0) {
                QFile::remove(path); // begun and never written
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
        notes << QStringLiteral("saved queue position %1 cannot be read: the frames are sent "
                                "again from the oldest one kept")
                     .arg(headFile.fileName());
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
                QFile::remove(SegmentPath(segments.front().number));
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

} // namespace cli
