/*
 * Queues seconds and events for a writer thread and page ranges for a reader thread, all under one
 * mutex that is released while either thread works on its database. Write appends to pending,
 * WriterLoop swaps the whole of it out as one batch, and a batch whose write failed returns to the
 * front; TrimLocked holds pending to the bounds after each growth. Range queues a promise that
 * ReaderLoop fulfils. Nothing is taken from either queue before Start, and Stop is final, since
 * stopping is never set back.
 */
#include "dashboard/historystore.h"

#include "dashboard/historyconnection.h"

#include <QDateTime>

#include <algorithm>

namespace dashboard {

namespace {

using Clock = std::chrono::steady_clock;

// Erases from the front, where the oldest rows are, and returns how many went: 12 rows with a
// limit of 10 lose the first 2.
template <typename T>
size_t TrimOldest(std::vector<T>& rows, size_t limit) {
    if (rows.size() <= limit) {
        return 0;
    }
    const size_t excess = rows.size() - limit;
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(excess));
    return excess;
}

// TrimOldest relies on the order, so the older rows must end up in front of those that arrived
// meanwhile: older {1,2} and to {3} give {1,2,3}.
template <typename T>
void Prepend(std::vector<T>& to, std::vector<T>&& older) {
    older.insert(older.end(), std::make_move_iterator(to.begin()), std::make_move_iterator(to.end()));
    to = std::move(older);
}

} // namespace

HistoryStore::HistoryStore(HistoryTarget target_, int keepDays_, Bounds bounds_)
    : target(std::move(target_)), keepDays(keepDays_), bounds(bounds_) {}

// With zero seconds the writer gets no time for what still waits, so a caller who wants it written
// calls Stop first; this call then returns at once.
HistoryStore::~HistoryStore() {
    Stop(0.0);
}

bool HistoryStore::Start(QString* why) {
    {
        // The trial connection lives only in this block, so it is destroyed before the two threads
        // start with their own.
        HistoryConnection first(target, QStringLiteral("pelko-history-start"), false);
        if (!first.Open(why)) {
            if (target.kind != HistoryTarget::Kind::PostgreSQL) {
                return false;
            }
            std::lock_guard<std::mutex> lock(mutex);
            health.problem = *why;
        } else {
            why->clear();
            std::lock_guard<std::mutex> lock(mutex);
            health.writing = true;
        }
    }
    writer = std::thread([this] { WriterLoop(); });
    reader = std::thread([this] { ReaderLoop(); });
    return true;
}

void HistoryStore::TrimLocked() {
    health.secondsDropped +=
        static_cast<long long>(TrimOldest(pending.seconds, bounds.seconds));
    health.eventsDropped += static_cast<long long>(TrimOldest(pending.events, bounds.events));
    health.secondsWaiting = static_cast<long long>(pending.seconds.size());
}

void HistoryStore::Write(HistoryBatch batch) {
    if (batch.Empty()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        // After a stop the writer may have ended, so the batch is counted as dropped rather than
        // queued where nothing would take it.
        if (stopping) {
            health.secondsDropped += static_cast<long long>(batch.seconds.size());
            health.eventsDropped += static_cast<long long>(batch.events.size());
            return;
        }
        pending.seconds.insert(pending.seconds.end(),
                               std::make_move_iterator(batch.seconds.begin()),
                               std::make_move_iterator(batch.seconds.end()));
        pending.events.insert(pending.events.end(), std::make_move_iterator(batch.events.begin()),
                              std::make_move_iterator(batch.events.end()));
        TrimLocked();
    }
    wake.notify_one();
}

void HistoryStore::WriterLoop() {
    HistoryConnection db(target, QStringLiteral("pelko-history-writer"), false);
    double retry = 1.0;
    Clock::time_point retryAt = Clock::now();
    // Due at once, so the first pass applies the retention even when no batch waits.
    Clock::time_point retainAt = Clock::now();
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        const auto now = Clock::now();
        if (stopping && (pending.Empty() || now >= stopBy)) {
            break;
        }
        const bool writeDue = !pending.Empty() && now >= retryAt;
        const bool retain = !stopping && now >= retainAt;
        if (!writeDue && !retain) {
            // Woken by a batch, a stop, or the time: each is looked at again above.
            auto due = stopping ? stopBy : retainAt;
            if (!pending.Empty()) {
                due = std::min(due, retryAt);
            }
            wake.wait_until(lock, due);
            continue;
        }
        HistoryBatch batch;
        if (writeDue) {
            // Swapping empties pending in one step, so Write can go on filling it while this batch
            // is written without the lock.
            std::swap(batch, pending);
            health.secondsWaiting = 0;
        }
        lock.unlock();
        QString why;
        bool ok = batch.Empty() || db.Write(batch, &why);
        long long retired = 0;
        if (ok && retain) {
            const qint64 cutoff = QDateTime::currentSecsSinceEpoch() - keepDays * 86400LL;
            retired = db.Retain(cutoff, &why);
            ok = retired >= 0;
        }
        lock.lock();
        if (retain) {
            retainAt = Clock::now() + (ok ? std::chrono::duration_cast<Clock::duration>(retentionEvery)
                                          : std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(retry)));
        }
        if (ok) {
            health.writing = true;
            health.problem.clear();
            health.secondsWritten += static_cast<long long>(batch.seconds.size());
            health.eventsWritten += static_cast<long long>(batch.events.size());
            health.secondsRetired += std::max(retired, 0LL);
            retry = 1.0;
            continue;
        }
        health.writing = false;
        health.problem = why;
        Prepend(pending.seconds, std::move(batch.seconds));
        Prepend(pending.events, std::move(batch.events));
        TrimLocked();
        retryAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(retry));
        // The waits run 1, 2, 4, 8, 16 and then 30 s, since 32 is cut to 30; a pass that succeeds
        // sets them back to 1.
        retry = std::min(retry * 2.0, 30.0);
    }
    // What could not be written in the time given.
    health.secondsDropped += static_cast<long long>(pending.seconds.size());
    health.eventsDropped += static_cast<long long>(pending.events.size());
    pending = {};
    health.secondsWaiting = 0;
}

QFuture<RangeResult> HistoryStore::Range(const RangeQuery& query) {
    auto read = std::make_unique<Read>();
    read->query = query;
    // The future is taken before the promise is queued, because the reader may finish and destroy
    // the Read as soon as the lock is released.
    QFuture<RangeResult> future = read->promise.future();
    read->promise.start();
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!stopping && reads.size() < rangesLimit) {
            reads.push_back(std::move(read));
        }
    }
    // Queueing moved the pointer away and left it null, so a read still held here was refused: a
    // 17th waiting range, or one asked after a stop.
    if (read) {
        RangeResult busy;
        busy.error = QStringLiteral("busy");
        read->promise.addResult(busy);
        read->promise.finish();
    } else {
        readWake.notify_one();
    }
    return future;
}

void HistoryStore::ReaderLoop() {
    HistoryConnection db(target, QStringLiteral("pelko-history-reader"), true);
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        readWake.wait(lock, [&] { return stopping || !reads.empty(); });
        if (reads.empty()) {
            break;
        }
        std::unique_ptr<Read> read = std::move(reads.front());
        reads.pop_front();
        // The lock is off during the query and while the promise finishes, so Range, Write and the
        // writer are not held up by a slow answer.
        lock.unlock();
        read->promise.addResult(db.Range(read->query));
        read->promise.finish();
        read.reset();
        lock.lock();
    }
}

void HistoryStore::Stop(double seconds) {
    std::deque<std::unique_ptr<Read>> unanswered;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) {
            return;
        }
        stopping = true;
        stopBy = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(seconds));
        // Taken out under the lock and answered outside it: the reader then finds an empty queue
        // and ends, and no caller is left with a future that never finishes.
        unanswered = std::move(reads);
        reads.clear();
    }
    for (auto& read : unanswered) {
        RangeResult closed;
        closed.error = QStringLiteral("the dashboard is stopping");
        read->promise.addResult(closed);
        read->promise.finish();
    }
    wake.notify_all();
    readWake.notify_all();
    if (writer.joinable()) {
        writer.join();
    }
    if (reader.joinable()) {
        reader.join();
    }
}

HistoryHealth HistoryStore::Health() const {
    std::lock_guard<std::mutex> lock(mutex);
    return health;
}

} // namespace dashboard
