#include "cli/diskqueue.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>

namespace cli {

namespace {

constexpr const char* headFileName = "head";
constexpr const char* suffix = ".q";

// The whole lines of a segment, and the length of the part made of them.
struct SegmentScan {
    int64_t records = 0;
    int64_t wholeBytes = 0;
};

SegmentScan Scan(const QString& path) {
    SegmentScan scan;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return scan;
    }
    int64_t at = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        at += line.size();
        if (!line.endsWith('\n')) {
            break; // cut off: never a record
        }
        ++scan.records;
        scan.wholeBytes = at;
    }
    return scan;
}

// The byte where a segment's record after the first n starts; -1 when it has fewer whole
// lines.
int64_t StartOfRecord(const QString& path, int64_t n) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    int64_t at = 0;
    for (int64_t i = 0; i < n; ++i) {
        const QByteArray line = file.readLine();
        if (!line.endsWith('\n')) {
            return -1;
        }
        at += line.size();
    }
    return at;
}

} // namespace

DiskQueue::DiskQueue(const QString& directory_, int64_t capacity_, int64_t segmentRecords_)
    : directory(directory_), capacity(std::max<int64_t>(1, capacity_)),
      segmentRecords(std::max<int64_t>(1, segmentRecords_)) {}

DiskQueue::~DiskQueue() {
    Close();
}

QString DiskQueue::SegmentPath(int64_t number) const {
    return QDir(directory).filePath(
        QStringLiteral("%1%2").arg(number, 12, 10, QLatin1Char('0')).arg(QLatin1String(suffix)));
}

bool DiskQueue::Open(QString* error) {
    if (!QDir().mkpath(directory)) {
        *error = QStringLiteral("queue directory %1 cannot be created").arg(directory);
        return false;
    }
    const QDir dir(directory);
    QList<int64_t> numbers;
    for (const QString& name :
         dir.entryList({QStringLiteral("*") + QLatin1String(suffix)}, QDir::Files)) {
        bool ok = false;
        const int64_t n = name.chopped(2).toLongLong(&ok);
        if (ok) {
            numbers << n;
        }
    }
    std::sort(numbers.begin(), numbers.end());
    for (const int64_t n : numbers) {
        const SegmentScan scan = Scan(SegmentPath(n));
        QFile file(SegmentPath(n));
        if (file.size() != scan.wholeBytes && !file.resize(scan.wholeBytes)) {
            *error = QStringLiteral("queue file %1 cannot be repaired").arg(file.fileName());
            return false;
        }
        if (scan.records == 0) {
            file.remove();
            continue;
        }
        segments.push_back({n, scan.records});
        size += scan.records;
    }
    // Where reading stood when the last queue closed: "SEGMENT OFFSET TAKEN".
    QFile headFile(dir.filePath(QLatin1String(headFileName)));
    if (!segments.empty() && headFile.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> words = headFile.readAll().simplified().split(' ');
        if (words.size() == 3 && words[0].toLongLong() == segments.front().number) {
            const int64_t taken = words[2].toLongLong();
            const int64_t offset = words[1].toLongLong();
            // A head that does not fit its segment (damaged, or of other contents) is not
            // trusted: reading starts at the segment's beginning, so a record may come
            // twice but none comes cut or goes missing.
            if (taken > 0 && taken <= segments.front().records &&
                offset == StartOfRecord(SegmentPath(segments.front().number), taken)) {
                headOffset = offset;
                headTaken = taken;
                size -= taken;
            }
        }
    }
    if (!segments.empty() && headTaken == segments.front().records) {
        // Every record of it was taken before: it goes.
        QFile::remove(SegmentPath(segments.front().number));
        segments.pop_front();
        headTaken = 0;
        headOffset = 0;
    }
    return true;
}

bool DiskQueue::OpenTail(QString* error) {
    // Only a segment this queue began is appended to: one of an earlier run keeps its
    // bytes as they are.
    if (tail && segments.back().records < segmentRecords) {
        return true;
    }
    const int64_t number = segments.empty() ? 1 : segments.back().number + 1;
    auto file = std::make_unique<QFile>(SegmentPath(number));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("queue file %1: %2").arg(file->fileName(), file->errorString());
        return false;
    }
    tail = std::move(file);
    segments.push_back({number, 0});
    return true;
}

bool DiskQueue::Push(const QByteArray& record, QString* error) {
    if (record.contains('\n')) {
        *error = QStringLiteral("a queue record holds a line feed");
        return false;
    }
    if (!OpenTail(error)) {
        return false;
    }
    const QByteArray line = record + '\n';
    const qint64 before = tail->size();
    if (tail->write(line) != line.size() || !tail->flush()) {
        *error = QStringLiteral("queue file %1: %2").arg(tail->fileName(), tail->errorString());
        // A part of the line may be in the file: cut back to the last whole record.
        tail->resize(before);
        if (segments.back().records == 0) {
            tail->remove();
            tail.reset();
            segments.pop_back();
        }
        return false;
    }
    ++segments.back().records;
    ++size;
    if (size > capacity) {
        Pop();
        ++dropped;
    }
    return true;
}

bool DiskQueue::OpenHead() {
    if (head) {
        return true;
    }
    if (segments.empty()) {
        return false;
    }
    auto file = std::make_unique<QFile>(SegmentPath(segments.front().number));
    if (!file->open(QIODevice::ReadOnly)) {
        return false;
    }
    head = std::move(file);
    return true;
}

bool DiskQueue::Front(QByteArray* record) {
    if (size == 0 || !OpenHead() || !head->seek(headOffset)) {
        return false;
    }
    const QByteArray line = head->readLine();
    if (!line.endsWith('\n')) {
        return false;
    }
    *record = line.chopped(1);
    return true;
}

void DiskQueue::Pop() {
    if (size == 0 || segments.empty()) {
        return;
    }
    QByteArray record;
    if (!Front(&record)) {
        return;
    }
    headOffset += record.size() + 1;
    ++headTaken;
    --size;
    Segment& oldest = segments.front();
    const bool writing = tail && segments.size() == 1;
    if (headTaken < oldest.records || (writing && oldest.records < segmentRecords)) {
        return;
    }
    head.reset();
    if (writing) {
        tail.reset();
    }
    QFile::remove(SegmentPath(oldest.number));
    segments.pop_front();
    headTaken = 0;
    headOffset = 0;
    WriteHead();
}

void DiskQueue::WriteHead() {
    const QString path = QDir(directory).filePath(QLatin1String(headFileName));
    if (segments.empty() || headTaken == 0) {
        QFile::remove(path);
        return;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::number(static_cast<qlonglong>(segments.front().number)) + ' ' +
                   QByteArray::number(static_cast<qlonglong>(headOffset)) + ' ' +
                   QByteArray::number(static_cast<qlonglong>(headTaken)) + '\n');
        file.commit();
    }
}

void DiskQueue::Close() {
    head.reset();
    tail.reset();
    if (size == 0) {
        // Nothing waits: the next queue starts from a clean directory.
        for (const Segment& s : segments) {
            QFile::remove(SegmentPath(s.number));
        }
        segments.clear();
        headTaken = 0;
        headOffset = 0;
    }
    WriteHead();
}

} // namespace cli
