#pragma once

// What the plant overview hands to its history in one go: the finished seconds of every
// sensor and the events (status changes, alarms) since the last batch. Pure data.

#include "dashboard/secondaggregate.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace dashboard {

// Something that happened to a sensor, kept with its time: kind "status" or "alarm",
// body the JSON object the page shows.
struct HistoryEvent {
    qint64 ms = 0;
    QByteArray kind;
    QByteArray body;
};

struct SecondRow {
    QString sensor;
    SecondAggregate second;
};

struct EventRow {
    QString sensor;
    HistoryEvent event;
};

struct HistoryBatch {
    std::vector<SecondRow> seconds;
    std::vector<EventRow> events;

    bool Empty() const { return seconds.empty() && events.empty(); }
};

} // namespace dashboard
