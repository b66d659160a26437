// The run rules end to end: a simulated sensor at gloss 85 whose publisher sends every
// frame through a real mosquitto to the dashboard, which takes control limits from the
// sensor's first parts. The gloss then drifts to 88: the alarm is published on the
// sensor's alarm topic (with its retained state beside it), shows on the tile and in the
// list in headless chromium; pelko-cli set-limits publishes new limits, which the
// dashboard takes and which clear the alarm. After the dashboard is restarted on the same
// history, the range shows the drift with the alarm's mark and its clearing.

#include "tests/cli/brokerfixture.h"
#include "tests/dashboard/browser.h"
#include "tests/dashboard/plantfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QString Shown(browsertest::HeadlessBrowser& browser, const char* expression) {
    return browser.Evaluate(QLatin1String(expression)).value_or(QJsonValue()).toString();
}

QJsonObject Object(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

TEST_F(PlantTest, ADriftIsAnAlarmOnTheTopicTheTileTheListAndInTheRange) {
    ASSERT_TRUE(StartSensor("alpha", {"--target", "85,6", "--control", "0"},
                            planttest::BandWords{85.0, 5.0}));
    mqtttest::Subscriber alarms(broker->Port(), "pelko/+/alarm/#");
    ASSERT_TRUE(alarms.WaitSubscribed());
    const QStringList history{"--history", dir.filePath("plant.sqlite")};
    ASSERT_TRUE(StartDashboard(history + QStringList{"--baseline-parts", "40"}));
    const qint64 began = QDateTime::currentMSecsSinceEpoch() - 2000;
    ASSERT_TRUE(StartPublisher("alpha"));

    browsertest::HeadlessBrowser live(dir.filePath("browser-live"));
    QString why;
    ASSERT_TRUE(live.Start(pageUrl, {1280, 900}, &why)) << why.toStdString();
    // The limits from the first 40 parts, and no alarm while the gloss stays at 85.
    ASSERT_TRUE(live.WaitFor("(() => { const t = tiles.get('alpha'); return !!t && !!t.rules && "
                             "!!t.rules.limits; })()",
                             60.0))
        << Shown(live, "tiles.get('alpha')?.limits.textContent").toStdString();
    EXPECT_TRUE(Shown(live, "tiles.get('alpha').limits.textContent")
                    .endsWith("(first 40 parts; rules 1, 2, 5, 6)"))
        << Shown(live, "tiles.get('alpha').limits.textContent").toStdString();
    const double ucl = live.Evaluate("tiles.get('alpha').rules.limits.ucl")->toDouble();
    ASSERT_LT(ucl, 88.0) << "limits too wide for the drift to show";

    // The drift's alarm (a steady process sets one off now and then too: those are
    // told apart by their value).
    ASSERT_EQ(sims.at("alpha")->Control("target 88 6").value(0), "ok");
    ASSERT_TRUE(live.WaitFor(
        "tiles.get('alpha').rules.alarms.some(a => a.active && a.value > 87) && "
        "document.querySelector('#alarmList li.going')?.dataset.name === 'alpha' && "
        "tiles.get('alpha').alarm.textContent.startsWith('ALARM rule ')",
        60.0))
        << Shown(live, "document.getElementById('alarmBox').textContent").toStdString();

    // Each alarm the page has was published once on the topic, with the same text.
    const auto driftAlarm = [&] {
        for (const QByteArray& m : alarms.On("pelko/alpha/alarm")) {
            if (Object(m).value("value").toDouble() > 87.0) {
                return Object(m);
            }
        }
        return QJsonObject();
    };
    ASSERT_TRUE(ui::WaitUntil([&] { return !driftAlarm().isEmpty(); }, 20.0));
    const QJsonObject drift = driftAlarm();
    EXPECT_EQ(drift.value("sensor").toString(), "alpha");
    EXPECT_EQ(drift.value("limits").toObject().value("source").toString(), "first parts");
    EXPECT_EQ(drift.value("limits").toObject().value("ucl").toDouble(), ucl);
    EXPECT_GT(drift.value("part").toInt(), 40);
    EXPECT_TRUE(drift.value("text").toString().startsWith(
        QStringLiteral("rule %1: ").arg(drift.value("rule").toInt())));
    const QJsonArray onPage = QJsonDocument::fromJson(
        Shown(live, "JSON.stringify(tiles.get('alpha').rules.alarms)").toUtf8()).array();
    ASSERT_FALSE(onPage.isEmpty());
    for (const QJsonValue a : onPage) {
        int published = 0;
        for (const QByteArray& m : alarms.On("pelko/alpha/alarm")) {
            const QJsonObject o = Object(m);
            if (o.value("rule") == a.toObject().value("rule") &&
                o.value("part") == a.toObject().value("part")) {
                ++published;
                EXPECT_EQ(o.value("text"), a.toObject().value("text"));
            }
        }
        EXPECT_EQ(published, 1) << QJsonDocument(a.toObject()).toJson().toStdString();
    }
    // The state the broker keeps says so to a client that comes later.
    {
        mqtttest::Subscriber later(broker->Port(), "pelko/alpha/alarm/state");
        ASSERT_TRUE(later.WaitSubscribed());
        ASSERT_TRUE(ui::WaitUntil([&] { return !later.All().empty(); }, 20.0));
        EXPECT_TRUE(later.All().front().retained);
        EXPECT_TRUE(Object(later.All().front().payload).value("alarm").toBool())
            << later.All().front().payload.toStdString();
    }

    // Two seconds at the new level, so that the history has whole seconds of it.
    ASSERT_TRUE(live.WaitFor("(() => { const v = tiles.get('alpha').values.slice(-40); "
                             "return v.length === 40 && v.reduce((a, x) => a + x, 0) / 40 > 87.5; "
                             "})()",
                             60.0));

    // New limits from a baseline at the new level: the dashboard takes them and the
    // alarms of the old ones clear.
    ASSERT_EQ(Cli({"set-limits", "--broker", broker->Address(), "--sensor-name", "alpha",
                   "--baseline", "87.5 88.5 87.6 88.4 87.7 88.3 87.8 88.2"}),
              0);
    ASSERT_TRUE(live.WaitFor("tiles.get('alpha').limits.textContent.includes('limits message')",
                             30.0))
        << Shown(live, "tiles.get('alpha').limits.textContent").toStdString();

    // Restarted on the same history: the range from the start shows the drift, the alarm
    // and its clearing.
    ASSERT_TRUE(RestartDashboard(history, "dashboard-again.log"));
    browsertest::HeadlessBrowser browser(dir.filePath("browser"));
    ASSERT_TRUE(browser.Start(RangeUrl(began, QDateTime::currentMSecsSinceEpoch() + 2000),
                              {1280, 900}, &why))
        << why.toStdString();
    const char* drawn = R"((() => {
      const t = tiles.get('alpha');
      if (!t || !t.rangeChart || t.range.hidden || !t.rangeData) return null;
      const d = t.rangeChart.data.datasets;
      return JSON.stringify({ text: t.rangeText.textContent,
        high: d[0].data.filter(p => p.y !== null && p.y > 87).map(p => p.x),
        alarms: d[5].data.map(p => p.x), cleared: d[7].data.map(p => p.x),
        byNewLimits: t.rangeData.events.filter(e => e.kind === 'cleared' &&
          e.body.cleared.why === 'new limits').length });
    })())";
    ASSERT_TRUE(browser.WaitFor(QStringLiteral("(%1) !== null && JSON.parse(%1).alarms.length > 0")
                                    .arg(QLatin1String(drawn)),
                                60.0))
        << Shown(browser, drawn).toStdString();
    const QJsonObject range = Object(Shown(browser, drawn).toUtf8());
    EXPECT_TRUE(range.value("text").toString().contains(" alarms ("))
        << range.value("text").toString().toStdString();
    ASSERT_FALSE(range.value("high").toArray().isEmpty()) << "the drift is not drawn";
    // The drift's alarm is marked where the drift begins; the new limits cleared it.
    const qint64 driftAt =
        QDateTime::fromString(drift.value("time").toString(), Qt::ISODateWithMs).toMSecsSinceEpoch();
    const double firstHigh = range.value("high").toArray().first().toDouble();
    EXPECT_TRUE(range.value("alarms").toArray().contains(static_cast<double>(driftAt)))
        << Shown(browser, drawn).toStdString();
    EXPECT_GE(static_cast<double>(driftAt), firstHigh - 1000.0);
    EXPECT_LE(static_cast<double>(driftAt), firstHigh + 2000.0);
    EXPECT_GE(range.value("byNewLimits").toInt(), 1);
    ASSERT_FALSE(range.value("cleared").toArray().isEmpty());
    EXPECT_GT(range.value("cleared").toArray().last().toDouble(), static_cast<double>(driftAt));
}

} // namespace
