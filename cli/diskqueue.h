#pragma once

// The frames waiting for the broker: a first-in first-out queue of one-line records in a
// directory, bounded by a number of records. When it is full the oldest record goes to
// make room, and is counted. Records are appended to numbered segment files of at most
// segmentRecords lines; a segment is deleted once every record in it has been taken, and
// where reading stands is kept in the file "head" when a segment ends and when the queue
// closes. A queue opened again in the same directory goes on where the last one stopped:
// after a crash from the start of its oldest segment (a record may then come twice,
// never not at all), and a line cut off by the crash is dropped.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>

namespace cli {

class DiskQueue {
public:
    DiskQueue(const QString& directory, int64_t capacity, int64_t segmentRecords = 4096);
    ~DiskQueue();
    DiskQueue(const DiskQueue&) = delete;
    DiskQueue& operator=(const DiskQueue&) = delete;

    // Creates the directory if need be and takes up the records left in it. False with
    // the reason when it cannot be used.
    bool Open(QString* error);
    // Adds a record at the back (it must not hold a line feed), first dropping the oldest
    // when the queue holds capacity records. False with the reason when it cannot be
    // written; the queue is then as before.
    bool Push(const QByteArray& record, QString* error);
    // The oldest record; false when the queue is empty or its segment cannot be read.
    bool Front(QByteArray* record);
    // Takes the oldest record away.
    void Pop();
    // Writes where reading stands, so that the next Open goes on from there.
    void Close();

    int64_t Size() const { return size; }
    int64_t Capacity() const { return capacity; }
    // Records dropped because the queue was full, since it was opened.
    int64_t Dropped() const { return dropped; }

private:
    struct Segment {
        int64_t number = 0;
        int64_t records = 0; // lines written to it
    };

    QString SegmentPath(int64_t number) const;
    bool OpenTail(QString* error);
    bool OpenHead();
    void WriteHead();

    const QString directory;
    const int64_t capacity;
    const int64_t segmentRecords;
    std::deque<Segment> segments;
    int64_t size = 0;
    int64_t dropped = 0;
    int64_t headTaken = 0;  // records of the oldest segment already taken
    int64_t headOffset = 0; // byte where its next record starts
    std::unique_ptr<QFile> tail;
    std::unique_ptr<QFile> head;
};

} // namespace cli
