#pragma once

// One connection to the plant's history, used by one thread only (as Qt SQL wants): it
// opens the SQLite file or the PostgreSQL server, makes the tables, writes a batch in one
// transaction, reads a range and applies the retention. Every step says why it failed;
// a failed step leaves the history as it was (the transaction is rolled back) and closes
// the connection, which the next step opens again.

#include "dashboard/historybatch.h"
#include "dashboard/historyrange.h"
#include "dashboard/historytarget.h"

#include <QHash>
#include <QString>

namespace dashboard {

class HistoryConnection {
public:
    // name: the connection's own name, one per thread. readOnly: a SQLite reader, which
    // never makes the file.
    HistoryConnection(HistoryTarget target, QString name, bool readOnly);
    ~HistoryConnection();
    HistoryConnection(const HistoryConnection&) = delete;
    HistoryConnection& operator=(const HistoryConnection&) = delete;

    // Opens the connection unless it is open, and makes the tables the first time.
    bool Open(QString* why);
    bool IsOpen() const { return open; }
    void Close();

    bool Write(const HistoryBatch& batch, QString* why);
    RangeResult Range(const RangeQuery& query);
    // One statement of the program's own (no value from outside in it).
    bool Exec(const QString& statement, QString* why);
    // Deletes everything older than cutoffSecond; the seconds' rows deleted, -1 on failure.
    long long Retain(qint64 cutoffSecond, QString* why);

private:
    // The sensor's number, made when it has none; -1 on failure.
    qint64 SensorId(const QString& sensor, bool make, QString* why);
    bool Fail(const QString& what, const QString& reason, QString* why);

    HistoryTarget target;
    QString name;
    bool readOnly;
    bool open = false;
    bool schemaDone = false;
    QHash<QString, qint64> ids;
};

} // namespace dashboard
