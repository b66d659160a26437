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
  count: t.querySelector('span.count').textContent,
  cpk: t.querySelector('dd.cpk').textContent,
  cp: t.querySelector('dd.cp').textContent,
  mean: t.querySelector('dd.mean').textContent,
  note: t.querySelector('.note').textContent,
  elements: t.querySelectorAll('*').length,
}))))");

// A text of a tile, for readable failures.
std::string Text(const QJsonObject& tile, const char* key) {
    return tile.value(QLatin1String(key)).toString().toStdString();
}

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

// The gloss values of one sensor's frames as the test received them, each frame once
// (the test's own message that is no frame left out).
std::vector<double> GlossValues(mqtttest::Subscriber& subscriber, const QByteArray& topic) {
    std::set<std::pair<QString, qint64>> seen;
    std::vector<double> values;
    for (const QByteArray& p : subscriber.On(topic)) {
        const QJsonObject o = QJsonDocument::fromJson(p).object();
        if (o.value("gf").isDouble() && o.value("seq").isDouble() &&
            seen.insert({o.value("run").toString(), o.value("seq").toInteger()}).second) {
            values.push_back(o.value("gf").toDouble());
        }
    }
    return values;
}

TEST_F(PlantTest, TheBrowserShowsEverySensorLiveAndItsEnd) {
    // Two lines: gloss 85 against 85 ± 5, gloss 40 against 41 ± 2; the second sensor's
    // identification carries markup.
    // (An identification has at most 36 characters.)
    const QString markupId = QStringLiteral("<img src=x onerror=injected=1>");
    ASSERT_TRUE(StartSensor("alpha", {"--target", "85,6"}, planttest::BandWords{85.0, 5.0}));
    ASSERT_TRUE(StartSensor("beta", {"--target", "40,6", "--id", markupId},
                            planttest::BandWords{41.0, 2.0}));
    mqtttest::Subscriber subscriber(broker->Port(), "pelko/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());
    // Every frame to both: the dashboard follows the broker before the first is sent.
    ASSERT_TRUE(StartDashboard({"--trend", "5000"}));
    ASSERT_TRUE(StartPublisher("alpha"));
    ASSERT_TRUE(StartPublisher("beta"));

    // A sensor named with markup and without a band, whose publisher is the test; and a
    // data message that is no frame.
    // (A topic level holds no '/', so no closing tag.)
    const QByteArray rogue = "<img src=x onerror=injected=3>";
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
                                "Number(t.querySelector('span.count').textContent) >= 20"),
            60.0))
            << name << ": " << QJsonDocument(Tile(browser, name)).toJson().toStdString();
    }
    ASSERT_TRUE(browser.WaitFor(TileCondition(QString::fromUtf8(rogue),
                                              "t.querySelector('span.count').textContent === '5'"),
                                30.0))
        << browser.Evaluate(tilesScript).value_or(QJsonValue()).toString().toStdString();

    const QJsonObject alpha = Tile(browser, "alpha");
    const QJsonObject beta = Tile(browser, "beta");
    EXPECT_EQ(Text(alpha, "band"), "band 85.0 ± 5.0");
    EXPECT_EQ(Text(beta, "band"), "band 41.0 ± 2.0");
    EXPECT_TRUE(alpha.value("gfClass").toString().contains("in"))
        << alpha.value("gf").toString().toStdString();
    EXPECT_NE(Text(beta, "cpk"), "—");
    EXPECT_TRUE(alpha.value("note").toString().contains("1 messages not taken"))
        << alpha.value("note").toString().toStdString();

    // Markup from outside is shown as the text it is.
    const QJsonObject shown = Tile(browser, QString::fromUtf8(rogue));
    EXPECT_EQ(Text(shown, "name"), rogue.toStdString());
    EXPECT_EQ(Text(shown, "ident"), "<script>window.injected=2</script>");
    EXPECT_TRUE(beta.value("ident").toString().startsWith(markupId))
        << beta.value("ident").toString().toStdString();
    EXPECT_EQ(beta.value("elements").toInt(), alpha.value("elements").toInt());
    EXPECT_EQ(shown.value("elements").toInt(), alpha.value("elements").toInt());
    EXPECT_TRUE(browser.Evaluate("window.injected === undefined").value_or(false).toBool());
    // No band: no capability, and the figures that need none.
    EXPECT_EQ(Text(shown, "band"), "no band");
    EXPECT_EQ(Text(shown, "cpk"), "—");
    EXPECT_EQ(Text(shown, "cp"), "—");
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
        TileCondition("alpha", QStringLiteral("t.querySelector('span.count').textContent === '%1'")
                                   .arg(values.size())),
        20.0))
        << values.size() << " frames received, page: "
        << QJsonDocument(Tile(browser, "alpha")).toJson().toStdString();
    const QJsonObject last = Tile(browser, "alpha");
    EXPECT_EQ(Text(last, "gf"), QString::number(values.back(), 'f', 1).toStdString());
    const dashboard::Figures f = dashboard::ComputeFigures(values, cli::GlossBand{85.0, 5.0});
    EXPECT_EQ(Text(last, "mean"), QString::number(f.mean, 'f', 2).toStdString());
    ASSERT_TRUE(f.cpk);
    EXPECT_EQ(Text(last, "cpk"), QString::number(*f.cpk, 'f', 2).toStdString());
    EXPECT_EQ(Text(last, "cp"), QString::number(*f.cp, 'f', 2).toStdString());
}

} // namespace
