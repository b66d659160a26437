// The plant's history on a real database: a SQLite file, and a PostgreSQL server the test
// starts itself. Seconds written in batches and merged when a second comes twice, read
// back in buckets exactly as counted; events in order; the retention deleting what is
// older than the days kept and nothing newer; a database that is away (a full disk, a
// stopped server) costing only what waits beyond the bound, the oldest first, and
// everything else written once it is back.

#include "dashboard/historyconnection.h"
#include "dashboard/historystore.h"
#include "tests/dashboard/postgresserver.h"
#include "tests/fulldisk.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using dashboard::HistoryBatch;
using dashboard::HistoryStore;
using dashboard::HistoryTarget;
using dashboard::RangeQuery;
using dashboard::RangeResult;

// Whole seconds of an hour ago, so that every range lies within the days kept.
const qint64 base = (QDateTime::currentSecsSinceEpoch() - 3600) / 60 * 60;

dashboard::SecondRow Row(const char* sensor, qint64 second, std::vector<double> values, int bad = 0) {
    dashboard::SecondAccumulator a;
    for (const double v : values) {
        a.Add(second * 1000 + 100, v, false);
    }
    a.FinishBefore((second + 1) * 1000);
    dashboard::SecondAggregate s = a.TakeFinished().at(0);
    s.bad = bad;
    return {QString::fromLatin1(sensor), s};
}

dashboard::EventRow Event(const char* sensor, qint64 ms, const char* kind, const char* body) {
    return {QString::fromLatin1(sensor), {ms, kind, body}};
}

RangeResult NoAnswer() {
    RangeResult r;
    r.error = QStringLiteral("no answer");
    return r;
}

RangeResult Read(HistoryStore& store, const char* sensor, qint64 fromSecond, qint64 toSecond,
                 int points = dashboard::pointsLimit) {
    RangeQuery q;
    q.sensor = QString::fromLatin1(sensor);
    q.fromMs = fromSecond * 1000;
    q.toMs = toSecond * 1000;
    q.points = points;
    QFuture<RangeResult> f = store.Range(q);
    EXPECT_TRUE(pgtest::Poll([&] { return f.isFinished(); }, 30.0)) << "no answer";
    return f.isFinished() ? f.result() : NoAnswer();
}

// Waits until everything handed over is written (or the limit passed).
bool Written(HistoryStore& store, long long seconds) {
    return pgtest::Poll([&] { return store.Health().secondsWritten >= seconds; }, 30.0);
}

enum class Backend { SQLite, PostgreSQL };

class HistoryStoreTest : public testing::TestWithParam<Backend> {
protected:
    // One server for the PostgreSQL cases of a run, started by the first.
    static void StartServer() {
        if (pgDir) {
            return;
        }
        pgDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pelko-pg-XXXXXX"));
        pg = std::make_unique<pgtest::PostgresServer>(pgDir->path());
        if (!pg->Start(&pgProblem)) {
            pg.reset();
        }
    }
    static void TearDownTestSuite() {
        pg.reset();
        pgDir.reset();
    }

    void SetUp() override {
        if (GetParam() == Backend::PostgreSQL) {
            StartServer();
            if (!pg) {
                GTEST_SKIP() << "no PostgreSQL server for the test: " << pgProblem.toStdString();
            }
            target = pg->Target();
            // Each test its own tables: drop what an earlier one left.
            HistoryStore clean(target, 90);
            QString why;
            ASSERT_TRUE(clean.Start(&why)) << why.toStdString();
            ASSERT_TRUE(why.isEmpty()) << why.toStdString();
            clean.Stop();
            Drop();
        } else {
            target.kind = HistoryTarget::Kind::SQLite;
            target.file = dir.filePath(QStringLiteral("history.sqlite"));
        }
    }

    // Empties the server's tables (through a store's own connection kind).
    void Drop() {
        dashboard::HistoryConnection c(target, QStringLiteral("test-drop"), false);
        QString why;
        ASSERT_TRUE(c.Open(&why)) << why.toStdString();
        ASSERT_TRUE(c.Exec(QStringLiteral("DELETE FROM seconds"), &why)) << why.toStdString();
        ASSERT_TRUE(c.Exec(QStringLiteral("DELETE FROM events"), &why)) << why.toStdString();
        ASSERT_TRUE(c.Exec(QStringLiteral("DELETE FROM sensors"), &why)) << why.toStdString();
    }

    static std::unique_ptr<QTemporaryDir> pgDir;
    static std::unique_ptr<pgtest::PostgresServer> pg;
    static QString pgProblem;
    QTemporaryDir dir;
    HistoryTarget target;
};

std::unique_ptr<QTemporaryDir> HistoryStoreTest::pgDir;
std::unique_ptr<pgtest::PostgresServer> HistoryStoreTest::pg;
QString HistoryStoreTest::pgProblem;

TEST_P(HistoryStoreTest, SecondsAndEventsReadBackInBuckets) {
    HistoryStore store(target, 90);
    QString why;
    ASSERT_TRUE(store.Start(&why)) << why.toStdString();
    HistoryBatch first;
    first.seconds = {Row("line1", base, {84.0, 86.0}), Row("line1", base + 1, {85.0}, 1),
                     Row("line2", base, {40.0, 41.0, 42.0})};
    first.events = {Event("line1", base * 1000 + 500, "status", R"({"state":"online"})")};
    store.Write(first);
    // The second base+1 comes again (a publisher's queue sent late), and two more.
    HistoryBatch second;
    second.seconds = {Row("line1", base + 1, {88.0, 82.0}, 2), Row("line1", base + 2, {90.0}),
                      Row("line1", base + 3, {80.0})};
    second.events = {Event("line1", (base + 3) * 1000, "alarm", R"({"rule":2})")};
    store.Write(second);
    ASSERT_TRUE(Written(store, 6)) << store.Health().problem.toStdString();

    const RangeResult each = Read(store, "line1", base, base + 4);
    ASSERT_TRUE(each.error.isEmpty()) << each.error.toStdString();
    EXPECT_EQ(each.stepSeconds, 1);
    ASSERT_EQ(each.buckets.size(), 4u);
    EXPECT_EQ(each.buckets[0].startMs, base * 1000);
    EXPECT_EQ(each.buckets[0].count, 2);
    EXPECT_DOUBLE_EQ(each.buckets[0].mean, 85.0);
    // The merged second: 85, 88, 82 with 3 bad.
    EXPECT_EQ(each.buckets[1].count, 3);
    EXPECT_DOUBLE_EQ(each.buckets[1].mean, 85.0);
    EXPECT_DOUBLE_EQ(each.buckets[1].min, 82.0);
    EXPECT_DOUBLE_EQ(each.buckets[1].max, 88.0);
    EXPECT_EQ(each.buckets[1].bad, 3);
    ASSERT_EQ(each.events.size(), 2u);
    EXPECT_EQ(each.events[0].kind, "status");
    EXPECT_EQ(each.events[1].kind, "alarm");
    EXPECT_EQ(each.events[1].body, R"({"rule":2})");

    // Two buckets of two seconds: 84 86 | 85 88 82, then 90 | 80.
    const RangeResult pairs = Read(store, "line1", base, base + 4, 2);
    ASSERT_EQ(pairs.buckets.size(), 2u);
    EXPECT_EQ(pairs.stepSeconds, 2);
    EXPECT_EQ(pairs.buckets[0].count, 5);
    EXPECT_DOUBLE_EQ(pairs.buckets[0].mean, 85.0);
    EXPECT_DOUBLE_EQ(pairs.buckets[0].min, 82.0);
    EXPECT_DOUBLE_EQ(pairs.buckets[0].max, 88.0);
    EXPECT_EQ(pairs.buckets[1].startMs, (base + 2) * 1000);
    EXPECT_DOUBLE_EQ(pairs.buckets[1].mean, 85.0);
    EXPECT_DOUBLE_EQ(pairs.buckets[1].max, 90.0);

    // Only what lies in the range, only the sensor asked for; a sensor never seen has
    // nothing.
    const RangeResult inner = Read(store, "line2", base, base + 1);
    ASSERT_EQ(inner.buckets.size(), 1u);
    EXPECT_DOUBLE_EQ(inner.buckets[0].mean, 41.0);
    EXPECT_TRUE(inner.events.empty());
    const RangeResult later = Read(store, "line1", base + 2, base + 3);
    ASSERT_EQ(later.buckets.size(), 1u);
    EXPECT_DOUBLE_EQ(later.buckets[0].max, 90.0);
    const RangeResult unknown = Read(store, "line9", base, base + 4);
    EXPECT_TRUE(unknown.error.isEmpty());
    EXPECT_TRUE(unknown.buckets.empty());

    // A restarted dashboard reads the same.
    store.Stop();
    HistoryStore again(target, 90);
    ASSERT_TRUE(again.Start(&why)) << why.toStdString();
    const RangeResult reread = Read(again, "line1", base, base + 4);
    ASSERT_EQ(reread.buckets.size(), 4u);
    EXPECT_EQ(reread.buckets[1].count, 3);
}

TEST_P(HistoryStoreTest, RetentionDeletesOnlyWhatIsOlder) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 old = now - 3 * 86400;   // beyond two days
    const qint64 recent = now - 86400;    // within them
    {
        HistoryStore store(target, 90);
        QString why;
        ASSERT_TRUE(store.Start(&why)) << why.toStdString();
        HistoryBatch b;
        b.seconds = {Row("line1", old, {80.0}), Row("line1", old + 1, {81.0}),
                     Row("line2", old, {40.0}), Row("line1", recent, {85.0})};
        b.events = {Event("line1", old * 1000, "status", "{}"),
                    Event("line1", recent * 1000, "status", "{}")};
        store.Write(b);
        ASSERT_TRUE(Written(store, 4));
    }
    // The retention runs when the history opens, and then once an hour.
    HistoryStore store(target, 2);
    QString why;
    ASSERT_TRUE(store.Start(&why)) << why.toStdString();
    ASSERT_TRUE(pgtest::Poll([&] { return store.Health().secondsRetired >= 3; }, 30.0))
        << store.Health().problem.toStdString();
    EXPECT_EQ(store.Health().secondsRetired, 3);
    const RangeResult gone = Read(store, "line1", old - 10, old + 10);
    ASSERT_TRUE(gone.error.isEmpty()) << gone.error.toStdString();
    EXPECT_TRUE(gone.buckets.empty());
    EXPECT_TRUE(gone.events.empty());
    EXPECT_TRUE(Read(store, "line2", old - 10, old + 10).buckets.empty());
    const RangeResult kept = Read(store, "line1", recent, recent + 10);
    ASSERT_EQ(kept.buckets.size(), 1u);
    EXPECT_EQ(kept.buckets[0].startMs, recent * 1000);
    ASSERT_EQ(kept.events.size(), 1u);
    EXPECT_EQ(kept.events[0].ms, recent * 1000);
}

INSTANTIATE_TEST_SUITE_P(Backends, HistoryStoreTest,
                         testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

// A full disk: the batches wait, the oldest beyond the bound are dropped, and the rest is
// written in order once the disk takes them again.
TEST(HistoryStoreAway, AFullDiskCostsOnlyWhatWaitsBeyondTheBound) {
    QTemporaryDir dir;
    HistoryTarget target;
    target.kind = HistoryTarget::Kind::SQLite;
    target.file = dir.filePath(QStringLiteral("history.sqlite"));
    HistoryStore store(target, 90, {8, 4});
    QString why;
    ASSERT_TRUE(store.Start(&why)) << why.toStdString();
    {
        testfs::FullDisk full;
        for (int b = 0; b < 3; ++b) {
            HistoryBatch batch;
            for (int i = 0; i < 5; ++i) {
                batch.seconds.push_back(Row("line1", base + b * 5 + i, {80.0 + b * 5 + i}));
            }
            store.Write(batch);
            ASSERT_TRUE(pgtest::Poll([&] { return !store.Health().problem.isEmpty(); }, 30.0));
        }
        const dashboard::HistoryHealth h = store.Health();
        EXPECT_FALSE(h.writing);
        EXPECT_EQ(h.secondsDropped, 7);
        EXPECT_LE(h.secondsWaiting, 8);
    }
    // The next attempt (after 1, 2, 4 s) finds the disk taking data again.
    ASSERT_TRUE(Written(store, 8)) << store.Health().problem.toStdString();
    EXPECT_TRUE(store.Health().problem.isEmpty());
    const RangeResult r = Read(store, "line1", base, base + 15);
    ASSERT_EQ(r.buckets.size(), 8u);
    EXPECT_EQ(r.buckets.front().startMs, (base + 7) * 1000);
    EXPECT_DOUBLE_EQ(r.buckets.front().mean, 87.0);
    EXPECT_EQ(r.buckets.back().startMs, (base + 14) * 1000);
}

TEST(HistoryStoreAway, AServerThatIsAwayIsTriedAgainAndWhatWaitsGoesInOrder) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pelko-pg-XXXXXX"));
    pgtest::PostgresServer pg(dir.path());
    QString why;
    if (!pg.Start(&why)) {
        GTEST_SKIP() << "no PostgreSQL server for the test: " << why.toStdString();
    }
    pg.Stop();
    HistoryStore store(pg.Target(), 90, {8, 4});
    // The server is away at the start: the history says so and goes on trying.
    ASSERT_TRUE(store.Start(&why));
    EXPECT_FALSE(why.isEmpty());
    HistoryBatch batch;
    for (int i = 0; i < 10; ++i) {
        batch.seconds.push_back(Row("line1", base + i, {80.0 + i}));
    }
    batch.events = {Event("line1", base * 1000, "status", "{}")};
    store.Write(batch);
    EXPECT_EQ(store.Health().secondsDropped, 2);
    EXPECT_FALSE(store.Health().problem.isEmpty());
    ASSERT_TRUE(pg.Start(&why)) << why.toStdString();
    ASSERT_TRUE(Written(store, 8)) << store.Health().problem.toStdString();
    const RangeResult r = Read(store, "line1", base, base + 10);
    ASSERT_EQ(r.buckets.size(), 8u);
    EXPECT_EQ(r.buckets.front().startMs, (base + 2) * 1000);
    EXPECT_EQ(r.events.size(), 1u);
    // A stop while the server is away again: what waits is counted as dropped.
    pg.Stop();
    HistoryBatch late;
    late.seconds = {Row("line1", base + 20, {70.0})};
    store.Write(late);
    store.Stop(0.5);
    EXPECT_EQ(store.Health().secondsDropped, 3);
}

TEST(HistoryStoreAway, AFileThatCannotBeMadeIsToldAtTheStart) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("not-a-directory")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    HistoryTarget target;
    target.kind = HistoryTarget::Kind::SQLite;
    target.file = blocker.fileName() + QStringLiteral("/history.sqlite");
    HistoryStore store(target, 90);
    QString why;
    EXPECT_FALSE(store.Start(&why));
    EXPECT_TRUE(why.contains(target.file)) << why.toStdString();
}

} // namespace
