#pragma once

// Records for the disk queue's tests, numbered so that order and loss show, and the
// reader's side of the queue: hand out and acknowledge everything.

#include "cli/diskqueue.h"

#include <QByteArray>
#include <QList>

namespace queuetest {

inline QByteArray Record(int i) {
    return "{\"seq\":" + QByteArray::number(i) + "}";
}

inline QList<QByteArray> Records(int from, int to) {
    QList<QByteArray> list;
    for (int i = from; i <= to; ++i) {
        list << Record(i);
    }
    return list;
}

// Hands out and acknowledges every record, oldest first.
inline QList<QByteArray> Drain(cli::DiskQueue& queue) {
    QList<QByteArray> taken;
    QByteArray record;
    while (queue.Peek(&record)) {
        taken << record;
        queue.Advance();
        queue.Acknowledge();
    }
    return taken;
}

} // namespace queuetest
