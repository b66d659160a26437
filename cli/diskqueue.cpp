#include "cli/diskqueue.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace cli {

namespace {

constexpr const char* headFileName = "head";

} // namespace

DiskQueue::DiskQueue(const QString& directory_, int64_t capacity_, int64_t segmentRecords_)
    : directory(directory_), capacity(std::max<int64_t>(1, capacity_)),
      segmentRecords(std::max<int64_t>(1, segmentRecords_)) {}

DiskQueue::~DiskQueue() {
    Close();
}

QString DiskQueue::SegmentName(int64_t number) {
    return QStringLiteral("%1.q").arg(number, 12, 10, QLatin1Char('0'));
}

QString DiskQueue::SegmentPath(int64_t number) const {
    return QDir(directory).filePath(SegmentName(number));
}

std::unique_ptr<QFile> DiskQueue::OpenSegment(int64_t number, QString* error) const {
    const int fd = dir.OpenForReading(SegmentName(number), error);
    if (fd < 0) {
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = file->errorString();
        return nullptr;
    }
    return file;
}

QStringList DiskQueue::TakeNotes() {
    QStringList taken;
    taken.swap(notes);
    return taken;
}

bool DiskQueue::OpenTail(QString* error) {
    // Only a segment this queue began is appended to: one of an earlier run keeps its
    // bytes as they are.
    if (tail && segments.back().records < segmentRecords) {
        return true;
    }
    if (tail) {
        QString why;
        if (!tailSync.Finish(&why)) {
            notes << QStringLiteral("queue file %1 did not reach the disk: %2")
                         .arg(SegmentPath(segments.back().number), why);
        }
        tail.reset();
    }
    // A name already taken (a file the queue did not make) is passed over, never
    // written through.
    QString why;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int64_t number = nextNumber++;
        const int fd = dir.CreateNew(SegmentName(number), &why);
        if (fd < 0) {
            continue;
        }
        auto file = std::make_unique<QFile>();
        if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                        QFileDevice::AutoCloseHandle)) {
            *error = QStringLiteral("queue file %1: %2").arg(SegmentPath(number), file->errorString());
            return false;
        }
        dir.Sync();
        tail = std::move(file);
        segments.push_back({number, 0, false});
        return true;
    }
    *error = QStringLiteral("queue file %1: %2").arg(SegmentPath(nextNumber - 1), why);
    return false;
}

bool DiskQueue::Push(const QByteArray& record, QString* error) {
    if (!opened) {
        *error = openError;
        return false;
    }
    if (record.contains('\n')) {
        *error = QStringLiteral("a queue record holds a line feed");
        return false;
    }
    if (!OpenTail(error)) {
        return false;
    }
    const QByteArray line = record + '\n';
    const qint64 before = tail->size();
    QString why;
    if (!WriteAll(tail->handle(), line, &why)) {
        *error = QStringLiteral("queue file %1: %2").arg(SegmentPath(segments.back().number), why);
        // A part of the line may be in the file: cut back to the last whole record. The
        // segment stays open, so that a disk that stays full costs one failed write a
        // record and no new file.
        CutBack(tail->handle(), before);
        return false;
    }
    if (!tailSync.Written(tail->handle(), {}, &why)) {
        // The record is in the file: it is sent, but may not outlive a power cut.
        notes << QStringLiteral("queue file %1 did not reach the disk: %2")
                     .arg(SegmentPath(segments.back().number), why);
    }
    ++segments.back().records;
    ++endIndex;
    if (Size() > capacity) {
        Acknowledge();
        ++dropped;
    }
    return true;
}

bool DiskQueue::Peek(QByteArray* record) {
    while (Unsent() > 0) {
        if (hasPeeked) {
            *record = peeked;
            return true;
        }
        if (sendTaken >= segments[sendSegment].records) {
            ++sendSegment; // Unsent() > 0: a later segment holds the rest
            sendTaken = 0;
            sendOffset = 0;
            reader.reset();
            continue;
        }
        if (!reader) {
            QString why;
            std::unique_ptr<QFile> file = OpenSegment(segments[sendSegment].number, &why);
            if (!file || !file->seek(sendOffset)) {
                SetAsideAtSend(file ? file->errorString() : why);
                continue;
            }
            reader = std::move(file);
        }
        QByteArray line = reader->readLine();
        if (!line.endsWith('\n') && reader->error() == QFileDevice::NoError &&
            reader->seek(sendOffset)) {
            // The reader met the end of the segment before (the frames before this one
            // were sent as they came): on Windows the run-time then reports the end
            // without looking again until the position is set anew.
            line = reader->readLine();
        }
        if (!line.endsWith('\n')) {
            SetAsideAtSend(reader->error() != QFileDevice::NoError
                               ? reader->errorString()
                               : QStringLiteral("its frames end early"));
            continue;
        }
        if (line.contains('\0')) {
            // Torn by a power cut, and no record: passed over, as Open counted it.
            skippedBytes += line.size();
            sendOffset += line.size();
            continue;
        }
        peeked = line.chopped(1);
        hasPeeked = true;
    }
    return false;
}

void DiskQueue::Advance() {
    if (!hasPeeked) {
        return;
    }
    hasPeeked = false;
    const int64_t length = peeked.size() + 1;
    handedLengths.push_back(length + skippedBytes);
    skippedBytes = 0;
    sendOffset += length;
    ++sendTaken;
    ++sendIndex;
}

void DiskQueue::Rewind() {
    sendSegment = 0;
    sendTaken = headTaken;
    sendOffset = headOffset;
    sendIndex = headIndex;
    handedLengths.clear();
    skippedBytes = 0;
    hasPeeked = false;
    reader.reset();
}

void DiskQueue::Acknowledge() {
    while (headIndex == sendIndex && Size() > 0) {
        // Taken away before it was handed out (the queue was full): read past it.
        QByteArray record;
        if (Peek(&record)) {
            Advance();
        }
    }
    if (Size() == 0 || handedLengths.empty()) {
        return;
    }
    headOffset += handedLengths.front();
    handedLengths.pop_front();
    ++headTaken;
    ++headIndex;
    headMoved = true;
    const Segment& oldest = segments.front();
    const bool appending = tail && segments.size() == 1 && oldest.records < segmentRecords;
    if (headTaken == oldest.records && !appending) {
        RemoveFront();
    }
}

void DiskQueue::RemoveFront() {
    const Segment oldest = segments.front();
    if (sendSegment == 0) {
        // The send position stood at the end of it, with the head.
        sendTaken = 0;
        sendOffset = 0;
        skippedBytes = 0;
        reader.reset();
    } else {
        --sendSegment;
    }
    if (tail && segments.size() == 1) {
        tailSync.Forget();
        tail.reset();
    }
    segments.pop_front();
    headTaken = 0;
    headOffset = 0;
    headMoved = true;
    if (oldest.unreadable) {
        SetAside(SegmentPath(oldest.number)); // its loss was told when it was met
    } else {
        dir.Remove(SegmentName(oldest.number));
    }
}

// A segment that could not be read while the queue was open: its records not handed
// out yet are lost and counted; the file is set aside at once, or when the records
// handed out from it are acknowledged.
void DiskQueue::SetAsideAtSend(const QString& reason) {
    Segment& s = segments[sendSegment];
    const int64_t lost = s.records - sendTaken;
    notes << QStringLiteral("queue file %1 cannot be read (%2): %3 frames in it are lost; it is "
                            "set aside as %4.unreadable")
                 .arg(SegmentPath(s.number), reason)
                 .arg(lost)
                 .arg(QFileInfo(SegmentPath(s.number)).fileName());
    unreadable += lost;
    endIndex -= lost;
    s.records = sendTaken;
    s.unreadable = true;
    reader.reset();
    skippedBytes = 0;
    if (tail && sendSegment + 1 == segments.size()) {
        tailSync.Forget();
        tail.reset(); // further records go to a new segment
    }
    if (sendSegment == 0 && headTaken == s.records) {
        RemoveFront();
    } else if (s.records == 0) {
        const int64_t number = s.number;
        segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(sendSegment));
        sendTaken = 0;
        sendOffset = 0;
        SetAside(SegmentPath(number));
    }
}

void DiskQueue::WriteHead() {
    const QString name = QLatin1String(headFileName);
    if (segments.empty() || headTaken == 0) {
        dir.Remove(name);
        return;
    }
    // A save that fails (a full disk) leaves the older position in place: frames are sent
    // twice, none is lost.
    QString why;
    dir.WriteWhole(name,
                   QByteArray::number(static_cast<qlonglong>(segments.front().number)) + ' ' +
                       QByteArray::number(static_cast<qlonglong>(headOffset)) + ' ' +
                       QByteArray::number(static_cast<qlonglong>(headTaken)) + '\n',
                   &why);
}

void DiskQueue::Sync() {
    if (tail) {
        QString why;
        if (!tailSync.Finish(&why)) {
            notes << QStringLiteral("queue file %1 did not reach the disk: %2")
                         .arg(SegmentPath(segments.back().number), why);
        }
    }
    if (headMoved) {
        headMoved = false;
        WriteHead();
    }
}

void DiskQueue::Close() {
    if (!opened) {
        return;
    }
    Sync();
    reader.reset();
    tail.reset();
    if (Size() == 0) {
        // Nothing waits: the next queue starts from a clean directory.
        while (!segments.empty()) {
            RemoveFront();
        }
        headTaken = 0;
        headOffset = 0;
        WriteHead();
    }
    dir.Close();
    opened = false;
}

} // namespace cli
