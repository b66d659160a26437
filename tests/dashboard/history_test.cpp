// What the plant overview hands to its history and how the page asks for it, without a
// database: frames' own times read exactly (and refused when they are not times), values
// gathered second by second with the parts outside the band, status changes recorded
// once, the range of a request checked, buckets that keep any range bounded, the CSV and
// its file name, and --history as the command line takes it.

#include "dashboard/historyrange.h"
#include "dashboard/options.h"
#include "dashboard/plant.h"
#include "dashboard/secondaggregate.h"

#include <QDateTime>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using dashboard::FrameTimeMs;

// Qt's own ISO parser is the reference here, so the expected milliseconds are not typed in by
// hand. The accepted form is strict: a T between date and time, a closing Z, and either no
// fraction or exactly three digits.
TEST(FrameTime, ReadAsPublishersWriteIt) {
    // The second pair shows that a time without a fraction means .000. The dates cover both leap
    // rules (2028 divides by 4, 2000 by 400), and the last pair lies 500 ms before 1970, so its
    // result is -500 and not an error.
    const std::pair<const char*, const char*> valid[] = {
        {"2026-12-15T14:03:07.123Z", "2026-12-15T14:03:07.123Z"},
        {"2026-12-15T14:03:07Z", "2026-12-15T14:03:07.000Z"},
        {"2028-02-29T23:59:59.999Z", "2028-02-29T23:59:59.999Z"},
        {"2000-02-29T00:00:00.000Z", "2000-02-29T00:00:00.000Z"},
        {"1970-01-01T00:00:00.000Z", "1970-01-01T00:00:00.000Z"},
        {"1969-12-31T23:59:59.500Z", "1969-12-31T23:59:59.500Z"},
    };
    for (const auto& [text, iso] : valid) {
        const std::optional<qint64> ms = FrameTimeMs(QString::fromLatin1(text));
        ASSERT_TRUE(ms) << text;
        EXPECT_EQ(*ms, QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs)
                           .toMSecsSinceEpoch())
            << text;
    }
    // Each text breaks one rule: the separator, the Z, an offset in its place, a day the month
    // lacks (1900 divides by 100 but not by 400, so it has no 29 February), an hour, minute or
    // second one too high, a two-digit fraction, a letter among the digits. The last one begins
    // with a full-width 2, which a Unicode-aware digit check would let through.
    for (const char* text : {"", "2026-12-15 14:03:07.123Z", "2026-12-15T14:03:07.123",
                             "2026-12-15T14:03:07.123+01:00", "2027-02-29T00:00:00Z",
                             "1900-02-29T00:00:00Z", "2026-13-01T00:00:00Z",
                             "2026-04-31T00:00:00Z", "2026-12-15T24:00:00Z",
                             "2026-12-15T14:60:00Z", "2026-12-15T14:03:60Z",
                             "2026-12-15T14:03:07.12Z", "2026-12-15T14:03:0x.123Z",
                             "２026-12-15T14:03:07Z"}) {
        // Read as UTF-8, not Latin-1 as above, because the full-width digit takes several bytes
        // and must reach the parser as one character.
        EXPECT_FALSE(FrameTimeMs(QString::fromUtf8(text))) << text;
    }
}

TEST(SecondAccumulator, OneRowPerSecondAndALateValueARowOfItsOwn) {
    dashboard::SecondAccumulator a;
    // Second 10 gets 84 and 88, so its row holds count 2, mean 86, min 84, max 88 and one bad
    // value. 10'999 is the last millisecond that still belongs to it.
    a.Add(10'000, 84.0, false);
    a.Add(10'999, 88.0, true);
    a.FinishBefore(10'999); // the second has not ended yet
    EXPECT_TRUE(a.TakeFinished().empty());
    a.Add(11'000, 85.0, false); // the next second finishes the first
    a.Add(10'500, 90.0, true);  // late: a row of its own for second 10
    a.Add(-1, 70.0, false);     // before 1970: second -1, not 0
    // Second -1 covers -1000 to -1 ms, so it has ended at 0 and is finished here. Dividing -1 by
    // 1000 with truncation would have put the value in second 0, which would still be open.
    a.FinishBefore(0);
    const std::vector<dashboard::SecondAggregate> rows = a.TakeFinished();
    // Rows come in the order in which they were finished, 10, 11, 10, -1, and not in time order.
    // The same second may occur twice, so whoever stores or reads rows has to add them up and not
    // let one replace another.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].second, 10);
    EXPECT_EQ(rows[0].count, 2);
    EXPECT_DOUBLE_EQ(rows[0].Mean(), 86.0);
    EXPECT_DOUBLE_EQ(rows[0].min, 84.0);
    EXPECT_DOUBLE_EQ(rows[0].max, 88.0);
    EXPECT_EQ(rows[0].bad, 1);
    EXPECT_EQ(rows[1].second, 11);
    EXPECT_EQ(rows[2].second, 10);
    EXPECT_EQ(rows[2].bad, 1);
    EXPECT_EQ(rows[3].second, -1);
    // Taking the rows hands them over once; a second call must not return them again, or they
    // would be counted twice.
    EXPECT_TRUE(a.TakeFinished().empty());
}

// Builds a publisher's frame as JSON text. A null time leaves the field out altogether, which is
// how the case of a frame without a time is made. The time is put in unescaped, so it must not
// contain quotes.
QByteArray TimedFrame(int seq, double gf, const char* time) {
    QByteArray f = "{\"run\":\"r\",\"seq\":" + QByteArray::number(seq) +
                   ",\"gf\":" + QByteArray::number(gf);
    if (time != nullptr) {
        f += QByteArray(",\"time\":\"") + time + '"';
    }
    return f + '}';
}

TEST(PlantHistory, SecondsOfEverySensorAndItsStatusChanges) {
    const QDateTime arrived(QDate(2026, 12, 15), QTime(14, 0, 30), Qt::UTC);
    const qint64 s = arrived.toSecsSinceEpoch();
    dashboard::Plant plant("pelko", 100);
    // The status carries its own time, 30 s before it arrives, and the band 85 ± 5, so 80 to 90
    // counts as good for the line1 frames that follow. It has to come before them, because a
    // sensor without a band has no bad values.
    plant.Handle("pelko/line1/status",
                 R"({"state":"online","time":"2026-12-15T14:00:00.000Z","band":{"gf":85,"tol":5}})",
                 arrived);
    plant.Handle("pelko/line1/status", R"({"state":"online","band":{"gf":85,"tol":5}})",
                 arrived); // no change
    // In the band, outside it, at its edge; a frame a minute old (its own time counts), a
    // frame without a time and one with a time far ahead (both: when it came).
    plant.Handle("pelko/line1/data", TimedFrame(1, 85.0, "2026-12-15T14:00:30.100Z"), arrived);
    plant.Handle("pelko/line1/data", TimedFrame(2, 91.0, "2026-12-15T14:00:30.200Z"), arrived);
    plant.Handle("pelko/line1/data", TimedFrame(3, 90.0, "2026-12-15T14:00:30.300Z"), arrived);
    plant.Handle("pelko/line1/data", TimedFrame(4, 80.0, "2026-12-15T13:59:30.000Z"), arrived);
    plant.Handle("pelko/line1/data", TimedFrame(5, 70.0, nullptr), arrived);
    plant.Handle("pelko/line1/data", TimedFrame(6, 71.0, "2026-12-15T15:00:00.000Z"), arrived);
    // The same seq as the frame before, but with another value and a valid time: if it were not
    // dropped, second s would show 6 values and 4 bad ones instead of 5 and 3.
    plant.Handle("pelko/line1/data", TimedFrame(6, 99.0, "2026-12-15T14:00:30.400Z"), arrived); // repeat
    plant.Handle("pelko/line2/data", TimedFrame(1, 40.0, "2026-12-15T14:00:30.000Z"), arrived);
    plant.Handle("pelko/line1/status", R"({"state":"line-lost","reason":"no reply"})",
                 arrived.addSecs(1));

    // Within the lateness the last second stays open.
    dashboard::HistoryBatch first = plant.TakeHistory(arrived.toMSecsSinceEpoch() + 1500);
    // Three status messages give two events, since the second repeats the state. The time is the
    // message's own (14:00:00, thus s * 1000 - 30000), and the body keeps state and reason, with
    // an empty reason when none was sent, but not the band.
    ASSERT_EQ(first.events.size(), 2u);
    EXPECT_EQ(first.events[0].sensor, "line1");
    EXPECT_EQ(first.events[0].event.kind, "status");
    EXPECT_EQ(first.events[0].event.ms, s * 1000 - 30000);
    EXPECT_EQ(first.events[0].event.body, R"({"state":"online","reason":""})");
    EXPECT_EQ(first.events[1].event.body, R"({"state":"line-lost","reason":"no reply"})");
    // Second s ends 1000 ms after arrival, so this call comes 2 s after its end, late enough for
    // it to be closed. The first call came only 500 ms after it.
    const dashboard::HistoryBatch rest = plant.TakeHistory(arrived.toMSecsSinceEpoch() + 3000);
    // The rows of both calls are joined before they are checked, so the sums below do not depend
    // on which call handed out a row.
    first.seconds.insert(first.seconds.end(), rest.seconds.begin(), rest.seconds.end());
    EXPECT_TRUE(rest.events.empty());
    // The minute-old frame came between frames of this second, which is thus handed out
    // in two rows; the history adds them up.
    std::map<std::pair<QString, qint64>, dashboard::SecondAggregate> by;
    // Adds rows by sensor and second, as a reader of the history must. For line1 at s, frames 1 to
    // 3 give 3 values with 1 bad, and frames 5 and 6 give 2 values, both bad: 5 and 3 together.
    for (const dashboard::SecondRow& r : first.seconds) {
        dashboard::SecondAggregate& a = by[{r.sensor, r.second.second}];
        a.count += r.second.count;
        a.bad += r.second.bad;
    }
    ASSERT_EQ(by.size(), 3u);
    const dashboard::SecondAggregate& now = by.at({"line1", s});
    EXPECT_EQ(now.count, 5); // 85, 91, 90, 70, 71
    EXPECT_EQ(now.bad, 3);   // 91, 70, 71; 90 is the band's edge
    EXPECT_EQ(by.at({"line1", s - 60}).count, 1);
    EXPECT_EQ(by.at({"line2", s}).bad, 0); // no band: nothing is bad
}

TEST(RangeRequest, CheckedBeforeTheHistoryIsAsked) {
    const qint64 now = 1'800'000'000'000;
    const qint64 hour = 3'600'000;
    // Returns the message for the person asking, or an empty string when the request is good. The
    // 90 days kept and the current time are passed in, so the limits are checked against a fixed
    // clock.
    const auto ask = [&](const QString& query, bool csv, dashboard::RangeQuery* q) {
        return dashboard::ParseRangeQuery(QUrlQuery(query), csv, 90, now, q);
    };
    dashboard::RangeQuery q;
    ASSERT_EQ(ask(QStringLiteral("sensor=line%203&from=%1&to=%2&points=300").arg(now - hour).arg(now),
                  false, &q),
              QString());
    EXPECT_EQ(q.sensor, "line 3");
    EXPECT_EQ(q.fromMs, now - hour);
    EXPECT_EQ(q.points, 300);
    ASSERT_EQ(ask(QStringLiteral("sensor=a&from=%1&to=%2").arg(now - 7 * 24 * hour).arg(now), true, &q),
              QString());
    // A CSV request names no number of points; the row limit takes its place, so a download is
    // finer than a chart of the same range.
    EXPECT_EQ(q.points, dashboard::csvRowLimit);
    EXPECT_TRUE(q.csv);

    // Each query is paired with a part of the message it must cause. Equal ends count as an empty
    // range, times must be whole milliseconds, and a range may neither start well before the days
    // kept nor end hours ahead of now. The points cases 0 and 2001 lie outside what a chart may
    // ask for.
    const std::pair<QString, const char*> refused[] = {
        {QStringLiteral("from=%1&to=%2").arg(now - hour).arg(now), "sensor="},
        {QStringLiteral("sensor=&from=%1&to=%2").arg(now - hour).arg(now), "sensor="},
        {QStringLiteral("sensor=%1&from=%2&to=%3").arg(QString(201, 'x')).arg(now - hour).arg(now), "sensor="},
        {QStringLiteral("sensor=a&from=%1&to=%1").arg(now), "from before to"},
        {QStringLiteral("sensor=a&from=%1&to=%2").arg(now).arg(now - hour), "from before to"},
        {QStringLiteral("sensor=a&from=yesterday&to=%1").arg(now), "from before to"},
        {QStringLiteral("sensor=a&from=1.5&to=%1").arg(now), "from before to"},
        {QStringLiteral("sensor=a&to=%1").arg(now), "from before to"},
        {QStringLiteral("sensor=a&from=%1&to=%2").arg(now - 92 * 24 * hour).arg(now), "90 days kept"},
        {QStringLiteral("sensor=a&from=%1&to=%2").arg(now).arg(now + 2 * hour), "90 days kept"},
        {QStringLiteral("sensor=a&from=%1&to=%2&points=0").arg(now - hour).arg(now), "points="},
        {QStringLiteral("sensor=a&from=%1&to=%2&points=2001").arg(now - hour).arg(now), "points="},
        {QStringLiteral("sensor=a&from=%1&to=%2&points=many").arg(now - hour).arg(now), "points="},
    };
    for (const auto& [query, message] : refused) {
        EXPECT_TRUE(ask(query, false, &q).contains(QLatin1String(message)))
            << query.toStdString() << ": " << ask(query, false, &q).toStdString();
    }
    // The same points=10 that suits a chart is refused for a CSV, rather than silently ignored.
    EXPECT_TRUE(ask(QStringLiteral("sensor=a&from=%1&to=%2&points=10").arg(now - hour).arg(now), true, &q)
                    .contains("points="));
}

TEST(RangeRequest, BucketsKeepAnyRangeBounded) {
    // The step is the range divided by the limit, rounded up to whole seconds: 86400 s in 2000
    // buckets is 43.2, hence 44, while 90 days divide evenly into 3888. It is at least 1, as the
    // history holds nothing finer than a second.
    const struct {
        qint64 seconds;
        int limit;
        qint64 step;
    } cases[] = {
        {1, 2000, 1},      {2000, 2000, 1},    {2001, 2000, 2},       {3600, 2000, 2},
        {86400, 2000, 44}, {86400, 86400, 1},  {7 * 86400, 86400, 7}, {90 * 86400, 2000, 3888},
    };
    for (const auto& c : cases) {
        const qint64 step = dashboard::StepSeconds(0, c.seconds * 1000, c.limit);
        EXPECT_EQ(step, c.step) << c.seconds << " s in " << c.limit;
        // The rule behind the table: the number of buckets, counting a partly filled last one,
        // stays within the limit. With 86400 s and a step of 44 that is 1964 of 2000.
        EXPECT_LE((c.seconds + step - 1) / step, c.limit);
    }
    EXPECT_EQ(dashboard::StepSeconds(0, 1500, 1), 2); // a part of a second counts whole
}

TEST(RangeAnswer, JsonCsvAndAFileNameSafeAnywhere) {
    dashboard::RangeQuery q;
    q.sensor = QStringLiteral("../hall \"7\"/<line>");
    q.fromMs = QDateTime(QDate(2026, 12, 15), QTime(14, 0), Qt::UTC).toMSecsSinceEpoch();
    q.toMs = q.fromMs + 3600000;
    dashboard::RangeResult r;
    r.stepSeconds = 2;
    // A bucket holds its start, count, mean, min, max and bad values. Nothing starts at +2000 ms,
    // and the CSV below has no row for it: gaps stay gaps and are not filled with zeros.
    r.buckets = {{q.fromMs, 200, 85.25, 83.1, 86.9, 1}, {q.fromMs + 4000, 3, 84.0, 84.0, 84.0, 0}};
    r.events = {{q.fromMs + 100, "alarm", R"({"rule":1})"}};
    EXPECT_EQ(dashboard::RangeCsv(q, r),
              "time,seconds,count,mean,min,max,bad\r\n"
              "2026-12-15T14:00:00Z,2,200,85.250,83.1,86.9,1\r\n"
              "2026-12-15T14:00:04Z,2,3,84.000,84,84,0\r\n");
    const QByteArray json = dashboard::RangeJson(q, r);
    EXPECT_TRUE(json.contains(R"("sensor":"../hall \"7\"/<line>")")) << json.toStdString();
    EXPECT_TRUE(json.contains(R"("buckets":[[1797343200000,200,85.25,83.1,86.9,1],)"))
        << json.toStdString();
    // The event's body is stored as JSON text and has to appear as an object, not as a quoted
    // string the page would need to parse again.
    EXPECT_TRUE(json.contains(R"("events":[{"t":1797343200100,"kind":"alarm","body":{"rule":1}}])"))
        << json.toStdString();
    // The leading dot, slashes, quotes, spaces and angle brackets each become an underscore, while
    // a dot further in stays. The times lose their colons, which some file systems do not allow in
    // names.
    EXPECT_EQ(dashboard::CsvFileName(q), "_._hall__7___line__2026-12-15T1400Z_2026-12-15T1500Z.csv");
}

TEST(HistoryOptions, TakenAsTheCommandLineSaysAndRefusedWithAMessage) {
    const auto parse = [](const QStringList& more) {
        return dashboard::ParseDashboardArguments(QStringList{"--broker", "h:1"} + more);
    };
    const auto defaults = parse({});
    ASSERT_TRUE(defaults.error.isEmpty());
    EXPECT_EQ(defaults.options.history.kind, dashboard::HistoryTarget::Kind::SQLite);
    // Only the end of the path is compared, because the directory before it depends on the machine
    // and user running the test.
    EXPECT_TRUE(defaults.options.history.file.endsWith("/pelko/dashboard-history.sqlite"));
    EXPECT_EQ(defaults.options.keepDays, 90);
    EXPECT_EQ(parse({"--no-history"}).options.history.kind, dashboard::HistoryTarget::Kind::None);
    const auto file = parse({"--history", "/var/lib/pelko/h.sqlite", "--keep-days", "3650"});
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    EXPECT_EQ(file.options.history.file, "/var/lib/pelko/h.sqlite");
    EXPECT_EQ(file.options.keepDays, 3650);
    const auto pg = parse({"--history=postgresql://gloss@db.plant:5433/pelko?sslmode=require&"
                           "connect_timeout=3"});
    ASSERT_TRUE(pg.error.isEmpty()) << pg.error.toStdString();
    const dashboard::HistoryTarget& t = pg.options.history;
    EXPECT_EQ(t.kind, dashboard::HistoryTarget::Kind::PostgreSQL);
    EXPECT_EQ(t.user, "gloss");
    EXPECT_EQ(t.host, "db.plant");
    EXPECT_EQ(t.port, 5433);
    EXPECT_EQ(t.database, "pelko");
    // The URL's & turns into a semicolon, the separator Qt's SQL connection options use.
    EXPECT_EQ(t.options, "sslmode=require;connect_timeout=3");
    const auto socket = parse({"--history", "postgresql://gloss@/pelko?host=/run/postgresql"});
    ASSERT_TRUE(socket.error.isEmpty()) << socket.error.toStdString();
    EXPECT_EQ(socket.options.history.host, "/run/postgresql");
    // The URL names no port, and 0 records that, leaving the choice to the connection.
    EXPECT_EQ(socket.options.history.port, 0);

    // A password is refused both before the @ and as a parameter. A semicolon or a space inside a
    // value is refused because it could begin a further option once the options are joined. 0 and
    // 3651 are the nearest values outside the allowed days.
    const std::pair<QStringList, const char*> refused[] = {
        {{"--history", "postgresql://gloss:secret@db/pelko"}, "a password is not taken"},
        {{"--history", "postgresql://db.plant"}, "the database's name"},
        {{"--history", "postgresql://db.plant/a/b"}, "the database's name"},
        {{"--history", "postgresql://db/pelko?password=x"}, "not \"password\""},
        {{"--history", "postgresql://db/pelko?sslmode=require;host=x"}, "sslmode= cannot be"},
        {{"--history", "postgresql://db/pelko?connect_timeout=1%20options=-c"}, "connect_timeout= cannot be"},
        {{"--history", "postgresql://db/pelko?host=db2"}, "directory of the server's socket"},
        {{"--history", "mysql://db/pelko"}, "a file or postgresql://"},
        {{"--history", ""}, "--history needs a file"},
        {{"--keep-days", "0"}, "--keep-days needs a whole number 1-3650"},
        {{"--keep-days", "3651"}, "--keep-days needs a whole number 1-3650"},
        {{"--no-history=yes"}, "--no-history takes no value"},
    };
    for (const auto& [args, message] : refused) {
        const auto parsed = parse(args);
        EXPECT_TRUE(parsed.error.contains(QLatin1String(message)))
            << args.join(' ').toStdString() << ": " << parsed.error.toStdString();
    }
}

} // namespace
