#pragma once

// Bounded durability for files that grow line by line (record files, the broker queue):
// what was written reaches the disk (fdatasync, FlushFileBuffers on Windows) at most a bound after the write, and at
// once at the end, without a sync per line. A file that takes hundreds of lines a second
// is synced about once a second; a line after a quiet spell is synced at once. A power cut
// thus loses at most the last second of lines.

#include "recorder/filesync.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <cstdint>

class QTimer;

namespace recorder {

// The longest a written line waits in the system's cache, in seconds.
inline constexpr double syncBoundSeconds = 1.0;

class DiskSync {
public:
    explicit DiskSync(double boundSeconds = syncBoundSeconds);
    // What is still waiting reaches the disk.
    ~DiskSync();
    DiskSync(const DiskSync&) = delete;
    DiskSync& operator=(const DiskSync&) = delete;

    // Bytes went to the file open as fd. With a path, the writer may close fd right after
    // this call (a sync that has to wait opens the file again by its path); without one,
    // fd must stay open until the sync or Finish. The wait for a later sync runs on a
    // timer of the event loop, which the program's and pelko-cli's waits keep turning.
    // False with the system's reason when this sync, or a deferred one of the same file
    // since the last call, failed: the disk did not take what the write had handed to
    // the system. A file that was removed meanwhile has nothing left to sync.
    bool Written(int fd, const QString& path, QString* reason);
    // Brings what waits to the disk now. False with the system's reason (also the reason
    // of a deferred sync that failed since the last call) when the disk refused.
    bool Finish(QString* reason = nullptr);
    // Forgets what waits without syncing (its file is gone or replaced).
    void Forget();

    bool Pending() const { return pending; }
    // Syncs made so far.
    int64_t Syncs() const { return syncs; }

private:
    bool SyncPending();
    void Arm(qint64 inMs);

    const qint64 boundMs;
    QElapsedTimer sinceSync; // invalid until the first sync
    QPointer<QTimer> timer;  // made at the first deferred sync
    bool pending = false;
    int pendingFd = -1;
    QString pendingPath;
    QString failure;
    int64_t syncs = 0;
};

} // namespace recorder
