// The publisher's queue of waiting frames as a run finds it on disk: numbered segment
// files of one record a line, and the file "head" with the oldest unacknowledged record.
// Whatever the files hold, the queue opens and hands out, in order, the whole records of
// its segments from some point on: never a record cut off or with a zero byte a power cut
// left (and every whole record after such a one), never one the head did not acknowledge
// left out, and exactly those after the head when the head fits its segment.
//
// The input: segment contents and the head's text, separated by the byte FE; the first
// byte chooses the segment numbers.

#include "cli/diskqueue.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The lines of a segment as a crash may have left it: its whole lines, each torn or a
// record; the bytes after the last line feed are a line cut off, and no line.
struct StoredLine {
    QByteArray bytes;
    bool torn = false; // a zero byte of a power cut reaches into it
};

QList<StoredLine> WholeLines(const QByteArray& bytes) {
    QList<StoredLine> lines;
    qsizetype at = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; end = bytes.indexOf('\n', at)) {
        const QByteArray line = bytes.mid(at, end - at);
        lines << StoredLine{line, line.contains('\0')};
        at = end + 1;
    }
    return lines;
}

struct StoredSegment {
    int64_t number = 0;
    QList<StoredLine> lines;
    QList<QByteArray> records; // the lines that are not torn
};

// How many stored records the head says were acknowledged: every record of the segments
// before the one it names and those of that segment that end at or before its offset.
// -1 when it names no segment that holds records.
qsizetype Acknowledged(const QList<StoredSegment>& stored, const QByteArray& headText, bool* fits) {
    *fits = false;
    const QList<QByteArray> words = headText.simplified().split(' ');
    bool ok[3] = {false, false, false};
    if (words.size() != 3) {
        return -1;
    }
    const int64_t segment = words[0].toLongLong(&ok[0]);
    const int64_t offset = words[1].toLongLong(&ok[1]);
    const int64_t taken = words[2].toLongLong(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2]) {
        return -1;
    }
    qsizetype before = 0;
    for (const StoredSegment& s : stored) {
        if (s.number != segment) {
            before += s.records.size();
            continue;
        }
        // The last whole record at or before the offset, torn lines passed over.
        int64_t at = 0;
        int64_t end = 0;
        qsizetype ended = 0;
        for (const StoredLine& line : s.lines) {
            at += line.bytes.size() + 1;
            if (at > offset) {
                break;
            }
            if (!line.torn) {
                end = at;
                ++ended;
            }
        }
        *fits = end == offset && ended == taken;
        return before + ended;
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const int firstNumber = 1 + data[0] % 7;
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1))
            .split('\xFE');
    const QString directory = QDir(FuzzDirectory()).filePath(QStringLiteral("queue"));
    QDir(directory).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(directory));

    // The last part is the head; the others are segments numbered from firstNumber on.
    QList<StoredSegment> stored;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const int64_t number = firstNumber + 3 * i;
        QFile file(
            QDir(directory).filePath(QStringLiteral("%1.q").arg(number, 12, 10, QLatin1Char('0'))));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(parts[i]) == parts[i].size());
        StoredSegment segment{number, WholeLines(parts[i]), {}};
        for (const StoredLine& line : segment.lines) {
            if (!line.torn) {
                segment.records << line.bytes;
            }
        }
        if (!segment.records.isEmpty()) {
            stored << segment;
        }
    }
    const QByteArray headText = parts.last();
    {
        QFile head(QDir(directory).filePath(QStringLiteral("head")));
        FUZZ_CHECK(head.open(QIODevice::WriteOnly) && head.write(headText) == headText.size());
    }
    QList<QByteArray> all;
    for (const StoredSegment& s : stored) {
        all << s.records;
    }
    bool fits = false;
    const qsizetype acknowledged = Acknowledged(stored, headText, &fits);

    cli::DiskQueue queue(directory, 1 << 20, 4);
    QString error;
    QStringList notes;
    FUZZ_CHECK(queue.Open(&error, &notes));
    const int64_t kept = queue.Size();
    FUZZ_CHECK(kept >= 0 && kept <= all.size());
    const qsizetype skipped = all.size() - static_cast<qsizetype>(kept);
    FUZZ_CHECK(skipped <= std::max<qsizetype>(acknowledged, 0));
    FUZZ_CHECK(!fits || skipped == acknowledged);
    for (qsizetype i = skipped; i < all.size(); ++i) {
        QByteArray record;
        FUZZ_CHECK(queue.Peek(&record));
        FUZZ_CHECK(record == all[i]);
        queue.Advance();
        queue.Acknowledge();
    }
    QByteArray none;
    FUZZ_CHECK(queue.Size() == 0 && !queue.Peek(&none));
    queue.Close();
    return 0;
}
