// The publisher's queue of waiting frames as a run finds it on disk: numbered segment
// files of one record a line, and the file "head" with where reading stood. Whatever the
// files hold, the queue opens and hands out, in order, every whole line of its segments
// except those the head says were taken; a head that does not fit its segment is not
// trusted, so a record may come twice but never goes missing or comes cut.
//
// The input: segment contents and the head's text, separated by the byte FE; the first
// byte chooses the segment numbers.

#include "cli/diskqueue.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

// Whole lines of a segment, without their line feeds; a cut-off last line is none.
QList<QByteArray> WholeLines(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // after the last line feed: empty, or a line cut off
    return lines;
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
    QList<QList<QByteArray>> segments; // the whole lines of each segment with any
    QList<int64_t> numbers;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const int64_t number = firstNumber + 3 * i;
        QFile file(
            QDir(directory).filePath(QStringLiteral("%1.q").arg(number, 12, 10, QLatin1Char('0'))));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(parts[i]) == parts[i].size());
        if (!WholeLines(parts[i]).isEmpty()) {
            segments << WholeLines(parts[i]);
            numbers << number;
        }
    }
    const QByteArray headText = parts.last();
    {
        QFile head(QDir(directory).filePath(QStringLiteral("head")));
        FUZZ_CHECK(head.open(QIODevice::WriteOnly) && head.write(headText) == headText.size());
    }

    // What the head may take away: the first records of the oldest segment, when it names
    // that segment and the byte where the next record starts.
    qsizetype taken = 0;
    const QList<QByteArray> words = headText.simplified().split(' ');
    if (!segments.isEmpty() && words.size() == 3 && words[0].toLongLong() == numbers.first()) {
        const qsizetype t = words[2].toLongLong();
        qint64 offset = 0;
        for (qsizetype i = 0; i < t && i < segments.first().size(); ++i) {
            offset += segments.first()[i].size() + 1;
        }
        if (t > 0 && t <= segments.first().size() && words[1].toLongLong() == offset) {
            taken = t;
        }
    }
    QList<QByteArray> expected;
    for (qsizetype s = 0; s < segments.size(); ++s) {
        expected << segments[s].mid(s == 0 ? taken : 0);
    }

    cli::DiskQueue queue(directory, 1 << 20, 4);
    QString error;
    FUZZ_CHECK(queue.Open(&error));
    FUZZ_CHECK(queue.Size() == expected.size());
    for (const QByteArray& record : expected) {
        QByteArray front;
        FUZZ_CHECK(queue.Front(&front));
        FUZZ_CHECK(front == record);
        queue.Pop();
    }
    QByteArray none;
    FUZZ_CHECK(queue.Size() == 0 && !queue.Front(&none));
    queue.Close();
    return 0;
}
