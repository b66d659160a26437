// pelko-dashboard end to end, as a plant runs it: a real mosquitto, two simulated sensors
// with different bands, a pelko-cli publish for each, the dashboard, and Debian's chromium
// loading the page. What the browser shows is checked against what the test itself
// received from the broker; a killed publisher's last will turns its tile offline; texts
// with markup from a sensor or the broker stay text; a bad message is counted, and a
// sensor without a band shows no capability.

#include "bench/simprocess.h"
#include "dashboard/figures.h"
#include "tests/cli/brokerfixture.h"
#include "tests/dashboard/browser.h"
#include "tests/dashboard/plantfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <set>

namespace {

// The tiles as the visitor sees them: every text as the page shows it.
const QString tilesScript =
    QStringLiteral(R"(JSON.stringify([...document.querySelectorAll('#tiles .tile')].map(t => ({
  name: t.querySelector('.name').textContent,
  state: t.querySelector('.state').textContent,
  ident: t.querySelector('.ident').textContent,
  gf: t.querySelector('.gf').textContent,
  gfClass: t.querySelector('.gf').className,
  band: t.querySelector('.band').textContent,
  count: t.querySelector('dd.count').textContent,
  cpk: t.querySelector('dd.cpk').textContent,
  cp: t.querySelector('dd.cp').textContent,
  note: t.querySelector('.note').textContent,
  elements: t.querySelectorAll('*').length,
}))))");

QJsonObject Tile(browsertest::HeadlessBrowser& browser, const QString& name) {
    const QJsonArray tiles =
        QJsonDocument::fromJson(
            browser.Evaluate(tilesScript).value_or(QJsonValue()).toString().toUtf8())
            .array();
    for (const QJsonValue t : tiles) {
        if (t.toObject().value("name").toString() == name) {
            return t.toObject();
        }
    }
    return {};
}

QString TileCondition(const QString& name, const QString& condition) {
    return QStringLiteral("(() => { const t = [...document.querySelectorAll('#tiles .tile')]"
                          ".find(t => t.dataset.name === %1); return !!t && (%2); })()")
        .arg(QString::fromUtf8(QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact))
                 .mid(1)
                 .chopped(1),
             condition);
}

// The gloss values of one sensor's frames as the test received them, each frame once.
std::vector<double> GlossValues(mqtttest::Subscriber& subscriber, const QByteArray& topic) {
    std::set<std::pair<QString, qint64>> seen;
    std::vector<double> values;
    for (const QByteArray& p : subscriber.On(topic)) {
        const QJsonObject o = QJsonDocument::fromJson(p).object();
        if (seen.insert({o.value("run").toString(), o.value("seq").toInteger()}).second) {
            values.push_back(o.value("gf").toDouble());
        }
    }
    return values;
}

TEST_F(PlantTest, TheBrowserShowsEverySensorLiveAndItsEnd) {
    // Two lines: gloss 85 against 85 ± 5, gloss 40 against 41 ± 2; the second sensor's
    // identification carries markup.
    const QString markupId = QStringLiteral("<img src=x onerror=\"window.injected=1\"><b>B</b>");
    ASSERT_TRUE(StartSensor("alpha", {"--target", "85,6"}, {85.0, 5.0}));
    ASSERT_TRUE(StartSensor("beta", {"--target", "40,6", "--id", markupId}, {41.0, 2.0}));
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());
    ASSERT_TRUE(StartPublisher("alpha"));
    ASSERT_TRUE(StartPublisher("beta"));
    ASSERT_TRUE(StartDashboard());

    // A sensor named with markup and without a band, whose publisher is the test; and a
    // data message that is no frame.
    const QByteArray rogue = "<b>rogue</b>";
    Publish(
        "pelko/" + rogue + "/status",
        R"({"state":"online","id":"<script>window.injected=2</script>","time":"2026-12-15T14:00:00.000Z"})",
        true);
    for (int seq = 1; seq <= 5; ++seq) {
        Publish("pelko/" + rogue + "/data", "{\"seq\":" + QByteArray::number(seq) +
                                                ",\"gf\":" + QByteArray::number(60 + seq) + "}");
    }
    Publish("pelko/alpha/data", "{\"seq\":\"not a frame\"");

    browsertest::HeadlessBrowser browser(dir.filePath("browser"));
    QString why;
    ASSERT_TRUE(browser.Start(pageUrl, {1280, 900}, &why)) << why.toStdString();
    for (const char* name : {"alpha", "beta"}) {
        EXPECT_TRUE(browser.WaitFor(
            TileCondition(name, "t.querySelector('.state').textContent === 'online' && "
                                "t.querySelector('.band').textContent.startsWith('band') && "
                                "Number(t.querySelector('dd.count').textContent) >= 20"),
            60.0))
            << name << ": " << QJsonDocument(Tile(browser, name)).toJson().toStdString();
    }
    ASSERT_TRUE(browser.WaitFor(
        TileCondition(QString::fromUtf8(rogue), "t.querySelector('dd.count').textContent === '5'"),
        30.0));

    const QJsonObject alpha = Tile(browser, "alpha");
    const QJsonObject beta = Tile(browser, "beta");
    EXPECT_EQ(alpha.value("band").toString(), QStringLiteral("band 85.0 ± 5.0"));
    EXPECT_EQ(beta.value("band").toString(), QStringLiteral("band 41.0 ± 2.0"));
    EXPECT_TRUE(alpha.value("gfClass").toString().contains("in"))
        << alpha.value("gf").toString().toStdString();
    // 40 lies outside 41 ± 2 widened by 0.001 only when the noise takes it below 39.
    EXPECT_NE(beta.value("cpk").toString(), QStringLiteral("—"));
    EXPECT_TRUE(alpha.value("note").toString().contains("1 messages not taken"))
        << alpha.value("note").toString().toStdString();

    // Markup from outside is shown as the text it is.
    const QJsonObject shown = Tile(browser, QString::fromUtf8(rogue));
    EXPECT_EQ(shown.value("name").toString(), QString::fromUtf8(rogue));
    EXPECT_EQ(shown.value("ident").toString(),
              QStringLiteral("<script>window.injected=2</script>"));
    EXPECT_TRUE(beta.value("ident").toString().startsWith(markupId))
        << beta.value("ident").toString().toStdString();
    EXPECT_EQ(beta.value("elements").toInt(), alpha.value("elements").toInt());
    EXPECT_EQ(shown.value("elements").toInt(), alpha.value("elements").toInt());
    EXPECT_TRUE(browser.Evaluate("window.injected === undefined").value_or(false).toBool());
    // No band: no capability, and the figures that need none.
    EXPECT_EQ(shown.value("band").toString(), QStringLiteral("no band"));
    EXPECT_EQ(shown.value("cpk").toString(), QStringLiteral("—"));
    EXPECT_EQ(shown.value("cp").toString(), QStringLiteral("—"));
    EXPECT_TRUE(shown.value("note").toString().contains("no capability: no band"));

    // alpha's publisher dies: the broker sends its last will, and the tile goes first.
    KillPublisher("alpha");
    ASSERT_TRUE(browser.WaitFor(
        TileCondition("alpha", "t.querySelector('.state').textContent === 'offline'"), 60.0))
        << QJsonDocument(Tile(browser, "alpha")).toJson().toStdString();
    EXPECT_TRUE(
        browser.WaitFor("document.querySelector('#tiles .tile').dataset.name === 'alpha'", 10.0));
    // Once every frame the test received has reached the page, the page's figures are
    // those of the same values.
    const std::vector<double> values = GlossValues(subscriber, "pelko/alpha/data");
    ASSERT_GE(values.size(), 20u);
    ASSERT_TRUE(browser.WaitFor(
        TileCondition(
            "alpha",
            QStringLiteral("t.querySelector('dd.count').textContent === '%1'").arg(values.size())),
        20.0))
        << values.size() << " frames received, page: "
        << QJsonDocument(Tile(browser, "alpha")).toJson().toStdString();
    const QJsonObject last = Tile(browser, "alpha");
    EXPECT_EQ(last.value("gf").toString(), QString::number(values.back(), 'f', 1));
    const dashboard::Figures f = dashboard::ComputeFigures(values, dashboard::Band{85.0, 5.0});
    ASSERT_TRUE(f.cpk);
    EXPECT_EQ(last.value("cpk").toString(), QString::number(*f.cpk, 'f', 2));
    EXPECT_EQ(last.value("cp").toString(), QString::number(*f.cp, 'f', 2));
}

} // namespace
