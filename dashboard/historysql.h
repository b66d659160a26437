#pragma once

// The history's tables and statements, in the two dialects it speaks: SQLite's and
// PostgreSQL's. One row per sensor and second (count, mean, lowest, highest, parts
// outside the band), clustered by sensor and time so that a sensor's day is one run of
// the table; events (status changes, alarms) with their time in ms; the sensors' names
// once, by number. Numbers in statements are the program's own integers; every text from
// outside (a sensor's name, an event's body) is a bound value.

#include "dashboard/historytarget.h"

#include <QString>
#include <QStringList>

namespace dashboard {

// The statements that make the tables when they are missing; an existing history is
// kept as it is.
QStringList SchemaStatements(HistoryTarget::Kind kind);

// Inserts a second, or merges it into the row the history has for that sensor and
// second: counts and bad parts added, the mean weighted by the counts, the extremes of
// both. Values bound in order: sensor, t, n, mean, min, max, bad.
QString UpsertSecondStatement(HistoryTarget::Kind kind);

// Values bound: sensor, t (ms), kind, body.
QString InsertEventStatement();

// Binds the name; makes the sensor's number when it has none yet.
QString InsertSensorStatement(HistoryTarget::Kind kind);
QString SensorIdStatement();

// One sensor's seconds from fromSecond up to toSecond (excluded), in buckets of
// stepSeconds from fromSecond on: bucket index, count, sum of values, lowest, highest,
// bad parts; ordered by time.
QString BucketStatement(qint64 sensorId, qint64 fromSecond, qint64 toSecond, qint64 stepSeconds);

// The sensor's last events before toMs from fromMs on, newest first, at most limit.
QString EventStatement(qint64 sensorId, qint64 fromMs, qint64 toMs, int limit);

// What retention deletes: everything before the cut-off, the seconds sensor by sensor
// (each a run of the table's order rather than a search of all of it), the events at once.
QString AllSensorsStatement();
QString SecondsRetentionStatement(qint64 sensorId, qint64 cutoffSecond);
QString EventsRetentionStatement(qint64 cutoffSecond);

} // namespace dashboard
