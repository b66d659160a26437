#pragma once

// The frames waiting for the broker: a first-in first-out queue of one-line records in a
// directory, bounded by a number of records. A record stays until the broker has
// acknowledged it: records are handed out from a send position that runs ahead of the
// oldest unacknowledged record, and only an acknowledgement takes a record away. When the
// queue is full the oldest record goes to make room, and is counted.
//
// Records are appended to numbered segment files ("000000000007.q", and past
// "999999999999.q" with as many digits as the number needs) of at most segmentRecords
// lines, and reach the disk at most a second after they were written. A segment is
// deleted once every record in it has been acknowledged. The position of the
// oldest unacknowledged record is kept in the file "head" by Sync (once a second) and
// Close. A queue opened again in the same directory goes on from that position: after a
// crash or a power cut a record may come twice, never not at all.
//
// The directory and its files must be the user's own (see QueueDirectory): one queue at a
// time uses a directory, and a file that is a link or another user's is never read or
// written through.

#include "cli/queuedir.h"
#include "recorder/disksync.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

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

    // Creates the directory if need be and takes up the records left in it, checked on the
    // way: a saved position that does not fit its segment (a torn write, an edit by hand)
    // is moved back to the start of the record it falls in; a segment that cannot be read
    // is set aside as NAME.unreadable, never deleted; the bytes of a record cut off at the
    // end of a segment, or holding zero bytes (a power cut), are left out; a queue holding
    // more than capacity records loses its oldest ones, counted as dropped. Each repair is
    // one line in *notes. False with the reason when the directory cannot be used; Push
    // then fails with that reason, and Refused() tells whether the directory must not be
    // used at all (another queue holds it, or it is not the user's own).
    bool Open(QString* error, QStringList* notes);
    QueueDirectory::Opened OpenResult() const { return openResult; }
    bool Refused() const {
        return openResult == QueueDirectory::Opened::Busy ||
               openResult == QueueDirectory::Opened::Untrusted;
    }
    // Adds a record at the back (it must not hold a line feed), dropping the oldest when
    // the queue then holds more than capacity records. False with the system's reason when
    // it cannot be written; the queue is then as before.
    bool Push(const QByteArray& record, QString* error);

    // The record at the send position, which stays where it is. False when every record
    // has been handed out.
    bool Peek(QByteArray* record);
    // Moves the send position past the record Peek gave.
    void Advance();
    // Everything handed out and not acknowledged is to be handed out again, oldest first.
    void Rewind();
    // The oldest unacknowledged record was acknowledged: it leaves the queue.
    void Acknowledge();

    // Records counted from the oldest one this Open found, so that a record handed out can
    // be matched with its acknowledgement.
    int64_t HeadIndex() const { return headIndex; } // the oldest unacknowledged
    int64_t SendIndex() const { return sendIndex; } // the next to hand out
    int64_t Size() const { return endIndex - headIndex; }
    int64_t Unsent() const { return endIndex - sendIndex; }
    int64_t Capacity() const { return capacity; }
    // Records dropped because the queue was full, since it was opened.
    int64_t Dropped() const { return dropped; }
    // Records lost with a segment that could not be read while the queue was open.
    int64_t Unreadable() const { return unreadable; }
    // Times appended records were brought to the disk (fdatasync) so far.
    int64_t DiskSyncs() const { return tailSync.Syncs(); }
    // Messages about the queue's files since the last call (a segment set aside, a sync
    // the disk refused), one a line.
    QStringList TakeNotes();

    // The saved position to the disk when it moved, and what was appended.
    void Sync();
    // Sync, and a queue left empty leaves no file behind.
    void Close();

private:
    struct Segment {
        int64_t number = 0;
        int64_t records = 0;     // whole records in it
        bool unreadable = false; // set aside instead of deleted once passed
    };

    static QString SegmentName(int64_t number);
    QString SegmentPath(int64_t number) const;
    // The segment file for reading, or null with the reason.
    std::unique_ptr<QFile> OpenSegment(int64_t number, QString* error) const;
    void DropOverCapacity(QStringList* notes);
    void PlaceHead(const QList<int64_t>& lineEnds, int64_t offset, int64_t taken,
                   QStringList* notes);
    bool OpenTail(QString* error);
    void RemoveFront();
    void SetAsideAtSend(const QString& reason);
    // Renames a segment that cannot be read so that no later queue takes it up again; its
    // new name, or empty when it could not be renamed.
    QString SetAside(const QString& path);
    QString SetAsideNote(const QString& path, const QString& reason);
    void WriteHead();

    const QString directory;
    const int64_t capacity;
    const int64_t segmentRecords;
    bool opened = false;
    QString openError;
    QueueDirectory::Opened openResult = QueueDirectory::Opened::Unusable;
    QueueDirectory dir;
    std::deque<Segment> segments;
    int64_t nextNumber = 1;
    int64_t headTaken = 0;  // records of the oldest segment acknowledged
    int64_t headOffset = 0; // byte where the oldest unacknowledged record starts
    size_t sendSegment = 0; // index into segments
    int64_t sendTaken = 0;
    int64_t sendOffset = 0;
    std::deque<int64_t> handedLengths; // of the records between head and send position
    int64_t skippedBytes = 0; // of torn records passed over before the one peeked
    QByteArray peeked;
    bool hasPeeked = false;
    int64_t headIndex = 0;
    int64_t sendIndex = 0;
    int64_t endIndex = 0;
    int64_t dropped = 0;
    int64_t unreadable = 0;
    bool headMoved = false;
    QStringList notes;
    std::unique_ptr<QFile> reader; // the segment at the send position
    std::unique_ptr<QFile> tail;   // the segment this queue appends to
    recorder::DiskSync tailSync;
};

} // namespace cli
