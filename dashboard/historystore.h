#pragma once

// The plant's history, kept off the thread that serves the page: a writer thread takes
// the batches the overview hands over and writes each in one transaction, applies the
// retention once an hour, and tries a lost database again after 1, 2, 4 ... 30 s; a
// reader thread answers the page's ranges, one at a time. Neither can make the program's
// memory grow without end: batches wait up to a bound while the database is slow or gone,
// beyond it the oldest seconds and events are dropped and counted; ranges wait up to a
// bound, beyond it the page is told to come again.

#include "dashboard/historybatch.h"
#include "dashboard/historyrange.h"
#include "dashboard/historytarget.h"

#include <QFuture>
#include <QPromise>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace dashboard {

struct HistoryHealth {
    bool writing = false; // the last write went through
    QString problem;      // why not, empty while it does
    long long secondsWritten = 0;
    long long eventsWritten = 0;
    long long secondsDropped = 0; // waited beyond the bound, or left when the program ended
    long long eventsDropped = 0;
    long long secondsWaiting = 0;
    long long secondsRetired = 0; // deleted by the retention
};

// What waits at most while the database does not take it.
struct HistoryBounds {
    size_t seconds = 360000; // an hour of a hundred sensors
    size_t events = 100000;
};

class HistoryStore {
public:
    using Bounds = HistoryBounds;

    HistoryStore(HistoryTarget target, int keepDays, Bounds bounds = {});
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Opens the history once on the caller's thread, so that a file that cannot be made
    // is told at the start; then starts both threads. A PostgreSQL server that cannot be
    // reached is tried again in the background (the answer then is true with *why set).
    bool Start(QString* why);
    // Never waits for the database.
    void Write(HistoryBatch batch);
    // The range, answered on the reader's thread; too many waiting: an answer with the
    // error "busy".
    QFuture<RangeResult> Range(const RangeQuery& query);
    // Writes what waits, for at most `seconds`, and ends both threads; what could not be
    // written is counted as dropped.
    void Stop(double seconds = 5.0);

    HistoryHealth Health() const;
    const HistoryTarget& Target() const { return target; }

    const Bounds& Limits() const { return bounds; }
    // Ranges waiting at most.
    static constexpr size_t rangesLimit = 16;
    static constexpr std::chrono::minutes retentionEvery{60};

private:
    struct Read {
        RangeQuery query;
        QPromise<RangeResult> promise;
    };

    void WriterLoop();
    void ReaderLoop();
    // With the lock held: the oldest beyond the bounds dropped.
    void TrimLocked();

    const HistoryTarget target;
    const int keepDays;
    const Bounds bounds;
    mutable std::mutex mutex;
    std::condition_variable wake;
    HistoryBatch pending; // oldest first
    std::deque<std::unique_ptr<Read>> reads;
    std::condition_variable readWake;
    bool stopping = false;
    std::chrono::steady_clock::time_point stopBy;
    HistoryHealth health;
    std::thread writer;
    std::thread reader;
};

} // namespace dashboard
