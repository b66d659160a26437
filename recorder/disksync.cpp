#include "recorder/disksync.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace recorder {

DiskSync::DiskSync(double boundSeconds) : boundMs(static_cast<qint64>(boundSeconds * 1000.0)) {}

DiskSync::~DiskSync() {
    SyncPending();
    delete timer.data();
}

bool DiskSync::Written(int fd, const QString& path, QString* reason) {
    if (pending && (path != pendingPath || (path.isEmpty() && fd != pendingFd))) {
        // Another file now: the last one's writer is done with it, and what its sync
        // meets is not this file's failure.
        SyncPending();
        failure.clear();
    }
    pending = true;
    pendingFd = path.isEmpty() ? fd : -1;
    pendingPath = path;
    if (!sinceSync.isValid() || sinceSync.elapsed() >= boundMs) {
        // Nothing was synced for a bound: this write goes now, while its file is open.
        QString why;
        if (!SyncFileData(fd, &why)) {
            failure = why;
        }
        pending = false;
        ++syncs;
        sinceSync.start();
        if (timer) {
            timer->stop();
        }
    } else {
        Arm(boundMs - sinceSync.elapsed());
    }
    if (failure.isEmpty()) {
        return true;
    }
    *reason = failure;
    failure.clear();
    return false;
}

void DiskSync::Arm(qint64 inMs) {
    if (QCoreApplication::instance() == nullptr) {
        SyncPending(); // no event loop to wait in: the write is synced at once
        return;
    }
    if (!timer) {
        // A child of the application, so that it never outlives the event loop it needs.
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer.data(), &QTimer::timeout, timer.data(), [this] { SyncPending(); });
    }
    if (!timer->isActive()) {
        timer->start(static_cast<int>(std::max<qint64>(0, inMs)));
    }
}

bool DiskSync::SyncPending() {
    if (!pending) {
        return true;
    }
    pending = false;
    ++syncs;
    sinceSync.start();
    QString reason;
    bool ok = true;
    if (pendingFd >= 0) {
        ok = SyncFileData(pendingFd, &reason);
    } else {
        ok = SyncFileAt(pendingPath, &reason);
    }
    if (!ok) {
        failure = reason;
    }
    return ok;
}

bool DiskSync::Finish(QString* reason) {
    if (timer) {
        timer->stop();
    }
    SyncPending();
    if (failure.isEmpty()) {
        return true;
    }
    if (reason != nullptr) {
        *reason = failure;
    }
    failure.clear();
    return false;
}

void DiskSync::Forget() {
    pending = false;
    if (timer) {
        timer->stop();
    }
}

} // namespace recorder
