// The plant's past end to end: a simulated sensor whose gloss drifts from 85 to 88 while
// pelko-cli publish sends every frame through a real mosquitto to the dashboard, which
// keeps the seconds in its history (a SQLite file, and a PostgreSQL server the test
// starts). After the dashboard is restarted, headless chromium asks for the last hour and
// draws the drift at once, in time order; the CSV of the range holds the same seconds.

#include "tests/dashboard/browser.h"
#include "tests/dashboard/plantfixture.h"
#include "tests/dashboard/postgresserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <set>

namespace {

enum class Store { SQLite, PostgreSQL };

class HistoryPlantTest : public PlantTest, public testing::WithParamInterface<Store> {};

// The tile's range as the page drew it: the summary it shows, the mean line's points and
// the CSV link.
const char* const rangeScript = R"((() => {
  const t = tiles.get('alpha');
  if (!t || !t.rangeChart || t.range.hidden) return null;
  return JSON.stringify({ text: t.rangeText.textContent, csv: t.csv.getAttribute('href'),
    mean: t.rangeChart.data.datasets[0].data.filter(p => p.y !== null).map(p => [p.x, p.y]) });
})())";

TEST_P(HistoryPlantTest, ARestartedDashboardShowsTheDriftAtOnce) {
    QStringList history;
    QTemporaryDir pgDir(QDir::tempPath() + QStringLiteral("/pelko-pg-XXXXXX"));
    std::unique_ptr<pgtest::PostgresServer> pg;
    if (GetParam() == Store::PostgreSQL) {
        pg = std::make_unique<pgtest::PostgresServer>(pgDir.path());
        QString why;
        if (!pg->Start(&why)) {
            GTEST_SKIP() << "no PostgreSQL server for the test: " << why.toStdString();
        }
        history = QStringList{"--history", pg->Url()};
    } else {
        history = QStringList{"--history", dir.filePath("plant.sqlite")};
    }
    ASSERT_TRUE(StartSensor("alpha", {"--target", "85,6", "--control", "0"},
                            planttest::BandWords{85.0, 5.0}));
    ASSERT_TRUE(StartDashboard(history));
    const qint64 began = QDateTime::currentMSecsSinceEpoch() - 2000;
    ASSERT_TRUE(StartPublisher("alpha"));

    // Three seconds at 85, then the drift; the live page shows the new level arrive.
    browsertest::HeadlessBrowser live(dir.filePath("browser-live"));
    QString why;
    ASSERT_TRUE(live.Start(pageUrl, {1280, 900}, &why)) << why.toStdString();
    const QString count = QStringLiteral(
        "(() => { const t = tiles.get('alpha'); return t ? Number(t.figure.count.textContent) "
        ": 0; })()");
    ASSERT_TRUE(live.WaitFor(count + QStringLiteral(" >= 60"), 60.0));
    ASSERT_EQ(sims.at("alpha")->Control("target 88 6").value(0), "ok");
    ASSERT_TRUE(live.WaitFor(
        "(() => { const t = tiles.get('alpha'); if (!t || t.values.length < 80) return false; "
        "const last = t.values.slice(-20); return last.reduce((a, v) => a + v, 0) / 20 > 87.5; })()",
        60.0));

    // The dashboard ends and starts again on the same history; the page asks for the
    // test's own minute (second by second) from the start.
    ASSERT_TRUE(RestartDashboard(history, "dashboard-again.log"));
    browsertest::HeadlessBrowser browser(dir.filePath("browser"));
    ASSERT_TRUE(browser.Start(RangeUrl(began, QDateTime::currentMSecsSinceEpoch() + 2000),
                              {1280, 900}, &why))
        << why.toStdString();
    ASSERT_TRUE(browser.WaitFor(QStringLiteral("(%1) !== null && JSON.parse(%1).mean.length >= 5")
                                    .arg(QLatin1String(rangeScript)),
                                60.0))
        << browser.Evaluate(rangeScript).value_or(QJsonValue()).toString().toStdString()
        << browser
               .Evaluate("JSON.stringify({kept: historyView.kept, range: historyView.range, "
                         "text: tiles.get('alpha')?.rangeText.textContent, queue: "
                         "historyView.queue.length, busy: historyView.busy, visible: "
                         "tiles.get('alpha')?.visible, stale: tiles.get('alpha')?.rangeStale})")
               .value_or(QJsonValue())
               .toString()
               .toStdString();
    const QJsonObject range = QJsonDocument::fromJson(
        browser.Evaluate(rangeScript).value_or(QJsonValue()).toString().toUtf8()).object();
    EXPECT_TRUE(range.value("text").toString().startsWith("chosen range: "))
        << range.value("text").toString().toStdString();
    // In time order: the seconds at 85 first, then those at 88.
    const QJsonArray mean = range.value("mean").toArray();
    std::vector<std::pair<double, double>> points;
    for (const QJsonValue p : mean) {
        points.emplace_back(p.toArray().at(0).toDouble(), p.toArray().at(1).toDouble());
    }
    ASSERT_TRUE(std::is_sorted(points.begin(), points.end()));
    const auto firstHigh = std::find_if(points.begin(), points.end(),
                                        [](const auto& p) { return p.second > 87.0; });
    ASSERT_NE(firstHigh, points.begin()) << "no second at 85";
    ASSERT_NE(firstHigh, points.end()) << "no second at 88";
    EXPECT_TRUE(std::all_of(points.begin(), firstHigh - 1,
                            [](const auto& p) { return std::abs(p.second - 85.0) < 1.0; }));
    EXPECT_GT(points.back().second, 87.0);

    // The download of the same range: its header and as many seconds as the chart has
    // points (one a second for an hour).
    const QString csvScript =
        QStringLiteral("fetch(%1).then(r => r.text()).then(t => window.csvText = t)")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{range.value("csv")}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
    browser.Evaluate(csvScript);
    ASSERT_TRUE(browser.WaitFor("typeof window.csvText === 'string'", 20.0));
    const QStringList lines = browser.Evaluate("window.csvText").value_or(QJsonValue()).toString().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "time,seconds,count,mean,min,max,bad");
    // Every second the chart drew is a row (the publisher goes on, so the download made
    // later may hold a second more).
    std::set<QString> rows;
    for (const QString& line : lines.mid(1)) {
        rows.insert(line.section(QLatin1Char(','), 0, 0));
    }
    for (const auto& [x, y] : points) {
        EXPECT_TRUE(rows.count(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x), Qt::UTC)
                                   .toString(Qt::ISODate)))
            << "no row for the chart's point at " << static_cast<qint64>(x);
    }

    // The operator picks the last hour: the same history, coarser.
    browser.Evaluate("(() => { const s = document.getElementById('range'); s.value = 'hour'; "
                     "s.dispatchEvent(new Event('change')); })()");
    EXPECT_TRUE(browser.WaitFor(
        "tiles.get('alpha').rangeText.textContent.startsWith('last hour: ') && "
        "location.hash === '#range=hour'",
        30.0))
        << browser.Evaluate("tiles.get('alpha').rangeText.textContent")
               .value_or(QJsonValue())
               .toString()
               .toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stores, HistoryPlantTest,
                         testing::Values(Store::SQLite, Store::PostgreSQL),
                         [](const testing::TestParamInfo<Store>& info) {
                             return info.param == Store::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
