// The plant's history at its size: a day's range of one sensor, as the page asks for it,
// read from a history of 100 sensors over a week (100 sensor-weeks: 60 million seconds'
// rows and an alarm or status change every quarter of an hour), in SQLite and on a
// PostgreSQL server started as the tests start one (initdb in a scratch directory, a Unix
// socket only; as the user nobody when run as root). Measured: the answer's time, from
// the question to the JSON the page receives (the history's own range reading and
// RangeJson), goal <= 300 ms; printed as the ratio to it, for the median and the slowest
// of a few askings of different days and sensors.
//
// The history is filled by the databases themselves (one INSERT ... SELECT over a series
// per sensor, in the tables the dashboard makes): minutes, not hours, and a few GB of
// disk (SQLite about 3 GB, PostgreSQL about 7 GB), removed at the end unless --keep.
// Run by hand:
//   build/bin/history_range_bench [--sensors N] [--days D] [--keep DIR] [--no-postgresql]
// With --keep DIR a history filled there before is used again as it is.

#include "dashboard/historyconnection.h"
#include "dashboard/historyrange.h"
#include "tests/dashboard/postgresserver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double limitMs = 300.0;
constexpr int askings = 7;

struct Settings {
    int sensors = 100;
    int days = 7;
    QString keep;
    bool postgresql = true;
};

// The bytes of the files whose paths start with `prefix` (a file and its journal, or
// everything in a directory).
qint64 BytesUnder(const QString& prefix) {
    const QFileInfo info(prefix);
    if (info.isDir()) {
        qint64 bytes = 0;
        QDirIterator it(prefix, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            bytes += QFileInfo(it.next()).size();
        }
        return bytes;
    }
    qint64 bytes = 0;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        bytes += QFileInfo(prefix + QLatin1String(suffix)).size();
    }
    return bytes;
}

// An INSERT of `select` (over x) into `into` for x from `from` to `to` in steps of
// `step`, a series the database makes itself.
QString SeriesInsert(bool pg, const QString& into, const QString& select, qint64 from, qint64 to,
                     qint64 step) {
    if (pg) {
        return QStringLiteral("INSERT INTO %1 SELECT %2 FROM generate_series(%3::BIGINT, "
                              "%4::BIGINT, %5) AS x")
            .arg(into, select)
            .arg(from)
            .arg(to)
            .arg(step);
    }
    return QStringLiteral("WITH RECURSIVE series(x) AS (SELECT %3 UNION ALL SELECT x + %5 FROM "
                          "series WHERE x + %5 <= %4) INSERT INTO %1 SELECT %2 FROM series")
        .arg(into, select)
        .arg(from)
        .arg(to)
        .arg(step);
}

// The seconds of every sensor, sensor by sensor (the table's order), and its events.
bool Fill(dashboard::HistoryConnection& db, bool pg, const Settings& s, qint64 fromSecond,
          QString* why) {
    const qint64 toSecond = fromSecond + s.days * 86400LL - 1;
    for (int i = 0; i < s.sensors; ++i) {
        const QString name = QStringLiteral("s%1").arg(i, 3, 10, QLatin1Char('0'));
        if (!db.Exec(QStringLiteral("INSERT INTO sensors (name) VALUES ('%1')").arg(name), why)) {
            return false;
        }
        const qint64 id = i + 1;
        // A gloss around 85 that wanders a little, a few bad parts now and then.
        const QString second = QStringLiteral(
            "%1, x, 100, 85.0 + (x % 97) / 100.0, 83.0 + (x % 89) / 100.0, "
            "87.0 + (x % 83) / 100.0, CASE WHEN x % 600 = 0 THEN 1 ELSE 0 END").arg(id);
        // An alarm every quarter of an hour.
        const QString event = QStringLiteral(
            "%1, x * 1000, 'alarm', '{\"sensor\":\"%2\",\"rule\":2,\"part\":412,\"value\":86.1,"
            "\"text\":\"rule 2: 9 parts on one side of the centre, part 412, 10:42:07\","
            "\"active\":true}'").arg(id).arg(name);
        if (!db.Exec(SeriesInsert(pg, QStringLiteral("seconds (sensor, t, n, gf_mean, gf_min, "
                                                     "gf_max, bad)"),
                                  second, fromSecond, toSecond, 1),
                     why) ||
            !db.Exec(SeriesInsert(pg, QStringLiteral("events (sensor, t, kind, body)"), event,
                                  fromSecond, toSecond, 900),
                     why)) {
            return false;
        }
        if ((i + 1) % 10 == 0) {
            std::fprintf(stderr, "  %d of %d sensors filled\n", i + 1, s.sensors);
        }
    }
    return !pg || db.Exec(QStringLiteral("ANALYZE"), why);
}

// Fills the history when it holds nothing yet, then asks it for a day of one sensor a few
// times. False when something failed (said on standard error).
bool Measure(const dashboard::HistoryTarget& target, const Settings& s, const QString& store,
             const QString& sizeOf) {
    const bool pg = target.kind == dashboard::HistoryTarget::Kind::PostgreSQL;
    // The week that ends now, whole seconds, so that its days lie within what is kept.
    const qint64 fromSecond = QDateTime::currentSecsSinceEpoch() / 86400 * 86400 -
                              static_cast<qint64>(s.days) * 86400;
    QString why;
    {
        dashboard::HistoryConnection writer(target, QStringLiteral("bench-writer"), false);
        if (!writer.Open(&why)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(store), qPrintable(why));
            return false;
        }
        dashboard::RangeQuery probe;
        probe.sensor = QStringLiteral("s000");
        probe.fromMs = fromSecond * 1000;
        probe.toMs = (fromSecond + 3600) * 1000;
        probe.points = 10;
        if (writer.Range(probe).buckets.empty()) {
            QElapsedTimer fill;
            fill.start();
            std::fprintf(stderr, "%s: filling %d sensors x %d days ...\n", qPrintable(store),
                         s.sensors, s.days);
            if (!Fill(writer, pg, s, fromSecond, &why)) {
                std::fprintf(stderr, "%s: the fill failed: %s\n", qPrintable(store),
                             qPrintable(why));
                return false;
            }
            std::printf("%s: %d sensors x %d days (%lld rows of seconds) filled in %.0f s, %.2f "
                        "GB on disk\n",
                        qPrintable(store), s.sensors, s.days,
                        static_cast<long long>(s.sensors) * s.days * 86400,
                        static_cast<double>(fill.elapsed()) / 1000.0,
                        static_cast<double>(BytesUnder(sizeOf)) / 1e9);
        } else {
            std::printf("%s: the history kept from before, %.2f GB on disk\n", qPrintable(store),
                        static_cast<double>(BytesUnder(sizeOf)) / 1e9);
        }
    }
    dashboard::HistoryConnection reader(target, QStringLiteral("bench-reader"), true);
    if (!reader.Open(&why)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(store), qPrintable(why));
        return false;
    }
    std::vector<double> ms;
    qint64 buckets = 0;
    qint64 values = 0;
    qint64 events = 0;
    for (int k = 0; k < askings; ++k) {
        // Another sensor and another day each time, as a plant's pages ask.
        dashboard::RangeQuery q;
        q.sensor = QStringLiteral("s%1").arg((k * 37 + s.sensors / 2) % s.sensors, 3, 10,
                                             QLatin1Char('0'));
        const qint64 day = fromSecond + static_cast<qint64>(k % s.days) * 86400;
        q.fromMs = day * 1000;
        q.toMs = (day + 86400) * 1000;
        q.points = 600; // the page's chart, about as wide as a tile
        QElapsedTimer t;
        t.start();
        const dashboard::RangeResult r = reader.Range(q);
        const QByteArray json = dashboard::RangeJson(q, r);
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        if (!r.error.isEmpty() || r.buckets.empty() || json.isEmpty()) {
            std::fprintf(stderr, "%s: the range was not read: %s\n", qPrintable(store),
                         qPrintable(r.error));
            return false;
        }
        buckets = static_cast<qint64>(r.buckets.size());
        events = static_cast<qint64>(r.events.size());
        values = 0;
        for (const dashboard::RangeBucket& b : r.buckets) {
            values += b.count;
        }
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::printf("  a day's range of one sensor (%lld points of %lld values, %lld events): "
                "median %.1f ms, "
                "slowest %.1f ms of %d (the first %.1f ms): ratio %.2f (median) and %.2f "
                "(slowest) to the limit of 300 ms (<= 1 met)\n",
                static_cast<long long>(buckets), static_cast<long long>(values),
                static_cast<long long>(events), median,
                sorted.back(), askings, ms.front(), median / limitMs, sorted.back() / limitMs);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Settings s;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool valued = i + 1 < args.size();
        if (a == QLatin1String("--sensors") && valued) {
            s.sensors = std::max(1, args[++i].toInt());
        } else if (a == QLatin1String("--days") && valued) {
            s.days = std::max(1, args[++i].toInt());
        } else if (a == QLatin1String("--keep") && valued) {
            s.keep = args[++i];
        } else if (a == QLatin1String("--no-postgresql")) {
            s.postgresql = false;
        } else {
            std::fprintf(stderr, "usage: history_range_bench [--sensors N] [--days D] "
                                 "[--keep DIR] [--no-postgresql]\n");
            return 2;
        }
    }
    // A short path: the PostgreSQL server's socket lives there.
    std::unique_ptr<QTemporaryDir> scratch;
    QString dir = s.keep;
    if (dir.isEmpty()) {
        scratch = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pelko-hr-XXXXXX"));
        if (!scratch->isValid()) {
            std::fprintf(stderr, "no scratch directory\n");
            return 1;
        }
        dir = scratch->path();
    }
    QDir().mkpath(dir);
    bool ok = true;
    {
        dashboard::HistoryTarget sqlite;
        sqlite.kind = dashboard::HistoryTarget::Kind::SQLite;
        sqlite.file = QDir(dir).filePath(QStringLiteral("history.sqlite"));
        ok = Measure(sqlite, s, QStringLiteral("SQLite"), sqlite.file) && ok;
        if (s.keep.isEmpty()) {
            for (const char* suffix : {"", "-wal", "-shm"}) {
                QFile::remove(sqlite.file + QLatin1String(suffix));
            }
        }
    }
    if (s.postgresql) {
        // The server may run as nobody (the bench run as root), who must reach its
        // directory: a scratch one of its own, or one under DIR, which is opened to it.
        std::unique_ptr<QTemporaryDir> pgScratch;
        QString pgDir;
        if (s.keep.isEmpty()) {
            pgScratch = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                        QStringLiteral("/pelko-hr-pg-XXXXXX"));
            pgDir = pgScratch->path();
        } else {
            pgDir = QDir(dir).filePath(QStringLiteral("pg"));
            QDir().mkpath(pgDir);
            QFile::setPermissions(dir, QFile::permissions(dir) | QFile::ExeOther);
        }
        pgtest::PostgresServer server(pgDir);
        QString why;
        if (!server.Start(&why)) {
            std::printf("PostgreSQL: not measured: %s\n", qPrintable(why));
        } else {
            ok = Measure(server.Target(), s, QStringLiteral("PostgreSQL"), pgDir) && ok;
        }
    }
    return ok ? 0 : 1;
}
