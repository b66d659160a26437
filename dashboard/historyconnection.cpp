/*
 * Keeps sensors' seconds and events in an SQLite file or a PostgreSQL database through Qt SQL.
 * Write, Range, Exec and Retain each begin with Open, which does nothing on an open connection, so
 * a connection closed after a failure comes back with the next call. Qt holds the connection
 * itself under its name; the methods fetch a handle by that name when they need one. SensorId
 * turns sensor names into row numbers and remembers them in ids, which must be emptied whenever
 * those numbers may no longer hold.
 */
#include "dashboard/historyconnection.h"

#include "dashboard/historysql.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace dashboard {

namespace {

// Prefers the database's own words to the driver's, and never returns an empty text, so a failure
// can be told from success by its message.
QString Reason(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) {
        text = error.driverText().trimmed();
    }
    return text.isEmpty() ? QStringLiteral("no reason given") : text;
}

} // namespace

HistoryConnection::HistoryConnection(HistoryTarget target_, QString name_, bool readOnly_)
    : target(std::move(target_)), name(std::move(name_)), readOnly(readOnly_) {}

// removeDatabase wants no handle on the connection left in use; the one Close fetches is a
// temporary and gone by then.
HistoryConnection::~HistoryConnection() {
    Close();
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::removeDatabase(name);
    }
}

// Passing false fetches the handle without opening the connection. The name stays registered, so
// Open can reuse it, and schemaDone stays set, so the tables are not made again.
void HistoryConnection::Close() {
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
    }
    open = false;
    ids.clear();
}

// Always returns false, so a caller can report, close and leave in one statement. Callers get the
// reason text before this runs, as closing could lose the error.
bool HistoryConnection::Fail(const QString& what, const QString& reason, QString* why) {
    *why = QStringLiteral("%1: %2").arg(what, reason);
    Close();
    return false;
}

bool HistoryConnection::Open(QString* why) {
    if (open) {
        return true;
    }
    const bool pg = target.kind == HistoryTarget::Kind::PostgreSQL;
    const QString driver = pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        *why = pg ? QStringLiteral("Qt's PostgreSQL driver is missing (Debian package "
                                   "libqt6sql6-psql)")
                  : QStringLiteral("Qt's SQLite driver is missing (Debian package "
                                   "libqt6sql6-sqlite)");
        return false;
    }
    // After a Close the name is still registered, and adding it a second time would replace the
    // connection with a warning.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(driver, name);
    // Port 0 leaves the driver's default port. The timeout is added only when the options do not
    // name one: empty options become "connect_timeout=5", and "sslmode=require" becomes
    // "sslmode=require;connect_timeout=5".
    if (pg) {
        db.setHostName(target.host);
        if (target.port != 0) {
            db.setPort(target.port);
        }
        db.setDatabaseName(target.database);
        db.setUserName(target.user);
        // A server that does not answer costs a bounded wait, not the thread.
        db.setConnectOptions(target.options.contains(QLatin1String("connect_timeout"))
                                 ? target.options
                                 : (target.options.isEmpty() ? QString()
                                                             : target.options + QLatin1Char(';')) +
                                       QStringLiteral("connect_timeout=5"));
    } else {
        if (readOnly && !QFileInfo::exists(target.file)) {
            *why = QStringLiteral("%1 does not exist").arg(target.file);
            return false;
        }
        if (!readOnly) {
            // SQLite makes a missing file but not the directories above it. A failure here is not
            // checked, as the open below then reports it.
            QDir().mkpath(QFileInfo(target.file).absolutePath());
        }
        db.setDatabaseName(target.file);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;"
                                                       "QSQLITE_OPEN_READONLY")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!db.open()) {
        return Fail(QStringLiteral("%1 cannot be opened").arg(target.Describe()),
                    Reason(db.lastError()), why);
    }
    // Set before the set-up steps; if one of them fails, Fail sets it back through Close.
    open = true;
    QSqlQuery q(db);
    // The server's notices ("relation already exists, skipping") are no news.
    if (pg && !q.exec(QStringLiteral("SET client_min_messages TO WARNING"))) {
        return Fail(QStringLiteral("%1 cannot be set up").arg(target.Describe()),
                    Reason(q.lastError()), why);
    }
    if (!pg && !readOnly) {
        // Readers go on while a batch is written; a power cut costs at most the last
        // batches, never the file.
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
            if (!q.exec(QLatin1String(pragma))) {
                return Fail(QStringLiteral("%1 cannot be set up").arg(target.Describe()),
                            Reason(q.lastError()), why);
            }
        }
    }
    // schemaDone is set only after the last statement. If one fails, the next Open runs them all
    // again from the first.
    if (!readOnly && !schemaDone) {
        for (const QString& statement : SchemaStatements(target.kind)) {
            if (!q.exec(statement)) {
                return Fail(QStringLiteral("the tables of %1 cannot be made").arg(target.Describe()),
                            Reason(q.lastError()), why);
            }
        }
        schemaDone = true;
    }
    return true;
}

// Returns 0 for an unknown sensor when make is false, so callers must tell 0 from -1. It sets why
// but leaves the connection open; closing or rolling back is the caller's part. Unknown names are
// not remembered, so a reader finds a sensor as soon as it has been added.
qint64 HistoryConnection::SensorId(const QString& sensor, bool make, QString* why) {
    if (const auto it = ids.constFind(sensor); it != ids.cend()) {
        return *it;
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    QSqlQuery q(db);
    // Runs for every name not in ids, also one that already has a row, for example after a
    // reconnect. The statement must therefore accept an existing name without an error.
    if (make) {
        q.prepare(InsertSensorStatement(target.kind));
        q.addBindValue(sensor);
        if (!q.exec()) {
            *why = Reason(q.lastError());
            return -1;
        }
    }
    q.prepare(SensorIdStatement());
    q.addBindValue(sensor);
    if (!q.exec()) {
        *why = Reason(q.lastError());
        return -1;
    }
    if (!q.next()) {
        return make ? (*why = QStringLiteral("the sensor's number was not made"), -1) : 0;
    }
    const qint64 id = q.value(0).toLongLong();
    ids.insert(sensor, id);
    return id;
}

// The seconds and events go in together or not at all. The batch is left unchanged, so the caller
// can hand it in again after a failure.
bool HistoryConnection::Write(const HistoryBatch& batch, QString* why) {
    if (!Open(why)) {
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    const QString what = QStringLiteral("%1 cannot be written").arg(target.Describe());
    if (!db.transaction()) {
        return Fail(what, Reason(db.lastError()), why);
    }
    // The reason arrives as finished text, taken before the rollback can overwrite the
    // connection's last error.
    const auto rollBack = [&](const QString& reason) {
        db.rollback();
        ids.clear(); // numbers made in the transaction are gone with it
        return Fail(what, reason, why);
    };
    QSqlQuery up(db);
    // Prepared once and executed for each row; skipped when there are no seconds, to spare the
    // database a needless statement.
    if (!batch.seconds.empty() && !up.prepare(UpsertSecondStatement(target.kind))) {
        return rollBack(Reason(up.lastError()));
    }
    QString reason;
    for (const SecondRow& r : batch.seconds) {
        const qint64 id = SensorId(r.sensor, true, &reason);
        if (id < 0) {
            return rollBack(reason);
        }
        const SecondAggregate& a = r.second;
        // Values are bound by position, so this order must match the placeholders of
        // UpsertSecondStatement. After an exec, addBindValue starts again at the first one.
        up.addBindValue(id);
        up.addBindValue(a.second);
        up.addBindValue(a.count);
        up.addBindValue(a.Mean());
        up.addBindValue(a.min);
        up.addBindValue(a.max);
        up.addBindValue(a.bad);
        if (!up.exec()) {
            return rollBack(Reason(up.lastError()));
        }
    }
    QSqlQuery ev(db);
    if (!batch.events.empty() && !ev.prepare(InsertEventStatement())) {
        return rollBack(Reason(ev.lastError()));
    }
    for (const EventRow& r : batch.events) {
        const qint64 id = SensorId(r.sensor, true, &reason);
        if (id < 0) {
            return rollBack(reason);
        }
        ev.addBindValue(id);
        ev.addBindValue(r.event.ms);
        ev.addBindValue(QString::fromUtf8(r.event.kind));
        ev.addBindValue(QString::fromUtf8(r.event.body));
        if (!ev.exec()) {
            return rollBack(Reason(ev.lastError()));
        }
    }
    if (!db.commit()) {
        return rollBack(Reason(db.lastError()));
    }
    return true;
}

// Failures are told in result.error. The step is set before anything can fail, so the caller has
// it in every case.
RangeResult HistoryConnection::Range(const RangeQuery& query) {
    RangeResult result;
    result.stepSeconds = StepSeconds(query.fromMs, query.toMs, query.points);
    if (!Open(&result.error)) {
        return result;
    }
    const qint64 id = SensorId(query.sensor, false, &result.error);
    if (id <= 0) {
        if (id < 0) {
            Close();
        }
        return result; // a sensor the history does not know has nothing in it
    }
    // Buckets start at the range's first whole second.
    const qint64 from = query.fromMs / 1000 + (query.fromMs % 1000 > 0 ? 1 : 0);
    // Rounds up to a whole second, as the start does: a range from 1500 to 9001 ms gives from 2
    // and to 10.
    const qint64 to = (query.toMs + 999) / 1000;
    QSqlDatabase db = QSqlDatabase::database(name, false);
    QSqlQuery q(db);
    // The rows are read once from first to last, so the result need not be kept for moving back.
    q.setForwardOnly(true);
    if (!q.exec(BucketStatement(id, from, to, result.stepSeconds))) {
        result.error = Reason(q.lastError());
        Close();
        return result;
    }
    while (q.next()) {
        RangeBucket b;
        // Column 0 is the bucket's number counted from the range's start: with from 2 and a step
        // of 5 s, bucket 3 starts at second 17, or 17000 ms. Column 2 is a sum over the values,
        // divided here by their count.
        b.startMs = (from + q.value(0).toLongLong() * result.stepSeconds) * 1000;
        b.count = q.value(1).toLongLong();
        b.mean = b.count > 0 ? q.value(2).toDouble() / static_cast<double>(b.count) : 0.0;
        b.min = q.value(3).toDouble();
        b.max = q.value(4).toDouble();
        b.bad = q.value(5).toLongLong();
        result.buckets.push_back(b);
    }
    // The CSV has no place for events, so their query is spared.
    if (query.csv) {
        return result;
    }
    // Asks for one row more than the limit. If it arrives there were too many: it is taken off
    // again and eventsCut tells the page. The reverse below turns the query's order round.
    if (!q.exec(EventStatement(id, query.fromMs, query.toMs, rangeEventLimit + 1))) {
        result.error = Reason(q.lastError());
        Close();
        return result;
    }
    while (q.next()) {
        result.events.push_back({q.value(0).toLongLong(), q.value(1).toString().toUtf8(),
                                 q.value(2).toString().toUtf8()});
    }
    if (result.events.size() > static_cast<size_t>(rangeEventLimit)) {
        result.events.pop_back();
        result.eventsCut = true;
    }
    std::reverse(result.events.begin(), result.events.end());
    return result;
}

bool HistoryConnection::Exec(const QString& statement, QString* why) {
    if (!Open(why)) {
        return false;
    }
    QSqlQuery q(QSqlDatabase::database(name, false));
    if (!q.exec(statement)) {
        return Fail(QStringLiteral("%1 did not take a statement").arg(target.Describe()),
                    Reason(q.lastError()), why);
    }
    return true;
}

long long HistoryConnection::Retain(qint64 cutoffSecond, QString* why) {
    if (!Open(why)) {
        return -1;
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    QSqlQuery q(db);
    const QString what = QStringLiteral("old history cannot be deleted from %1").arg(target.Describe());
    // The numbers are collected first because q runs the deletes too, and a new exec discards the
    // result it was reading.
    std::vector<qint64> sensors;
    if (!q.exec(AllSensorsStatement())) {
        // The comma drops Fail's false and returns -1; a plain return of Fail would give 0, which
        // reads as nothing deleted.
        return Fail(what, Reason(q.lastError()), why), -1;
    }
    while (q.next()) {
        sensors.push_back(q.value(0).toLongLong());
    }
    long long deleted = 0;
    for (const qint64 id : sensors) {
        if (!q.exec(SecondsRetentionStatement(id, cutoffSecond))) {
            return Fail(what, Reason(q.lastError()), why), -1;
        }
        // A driver that cannot tell the number of rows gives -1, which must not lower the sum.
        deleted += std::max(q.numRowsAffected(), 0);
    }
    // One statement covers the events of all sensors; its rows are not in the returned count.
    if (!q.exec(EventsRetentionStatement(cutoffSecond))) {
        return Fail(what, Reason(q.lastError()), why), -1;
    }
    return deleted;
}

} // namespace dashboard
