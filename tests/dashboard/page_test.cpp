// The overview's page in Debian's chromium, served by the page server in the test's own
// process from a plant the test feeds: each tile's update stands on its own (values the
// chart library cannot draw, handed to the page directly since the server refuses them,
// break that tile only), and the page tells how many sensors were set aside for new ones,
// whose tiles go, and how many of the broker's messages were left out; alarms of the run
// rules on their tiles and in the list, worst first, as text.

#include "dashboard/pageserver.h"
#include "spc/limitsmessage.h"
#include "tests/dashboard/browser.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every message fed to the plant below arrives at this one instant; only the "time" that Parts
// writes into its payloads moves.
const QDateTime shownAt(QDate(2026, 12, 15), QTime(14, 0), Qt::UTC);

// A test calls Serve first, which makes the plant and binds the port, then feeds the plant, then
// calls Open, which needs that port. The plant can also be fed while the page is open; the server
// then sends the news to the page.
class PageTest : public testing::Test {
protected:
    // The number of sensors is the plant's bound: one more than that makes it set another aside.
    void Serve(size_t sensors) {
        plant = std::make_unique<dashboard::Plant>(QStringLiteral("pelko"), 100, sensors);
        QFile chart(QStringLiteral("/usr/share/javascript/chart.js/chart.min.js"));
        ASSERT_TRUE(chart.open(QIODevice::ReadOnly)) << "the chart library is not installed";
        server = std::make_unique<dashboard::PageServer>(
            *plant, chart.readAll(), dashboard::ServerBounds{},
            dashboard::HostAllowList(QHostAddress(QHostAddress::LocalHost), {}));
        QString error;
        // With port 0 the system picks a free one, so that runs side by side do not collide.
        // Listen returns the port it got, or 0 with the reason in error.
        port = server->Listen(QHostAddress(QHostAddress::LocalHost), 0, &error);
        ASSERT_NE(port, 0) << error.toStdString();
        server->Start(50);
    }

    // Parts of a sensor with the gloss values given, ten seconds apart.
    void Parts(const QByteArray& name, std::initializer_list<double> values) {
        for (double gf : values) {
            ++seq;
            // The first part (seq 1) is sent 990 s before shownAt. The 21 parts of the alarm test
            // end 790 s before it, so none of them comes from the future.
            const QDateTime sent = shownAt.addSecs(-1000 + 10 * seq);
            plant->Handle("pelko/" + name + "/data",
                          "{\"run\":\"r\",\"seq\":" + QByteArray::number(seq) + ",\"time\":\"" +
                              sent.toString(Qt::ISODateWithMs).toLatin1() +
                              "\",\"gf\":" + QByteArray::number(gf) + "}",
                          shownAt);
        }
    }

    // The status goes first, so the sensor has its state and band before its first frame. With 0
    // frames the sensor has a status only. The retained flag applies to the status alone.
    void Sensor(const QByteArray& name, int frames, bool retained = false) {
        plant->Handle("pelko/" + name + "/status",
                      R"({"state":"online","id":"PELKO GS-100","band":{"gf":85,"tol":5}})", shownAt,
                      retained);
        for (int i = 0; i < frames; ++i) {
            plant->Handle("pelko/" + name + "/data",
                          "{\"seq\":" + QByteArray::number(++seq) + ",\"gf\":84.5}", shownAt);
        }
    }

    // The browser's helper processes end a moment after it: its profile is removed once
    // they have.
    void TearDown() override {
        browser.reset();
        EXPECT_TRUE(browsertest::PollUntil(
            [&] { return QDir(dir.path()).removeRecursively() && dir.remove(); }, 20.0));
    }

    bool Open() {
        browser =
            std::make_unique<browsertest::HeadlessBrowser>(dir.filePath(QStringLiteral("browser")));
        QString why;
        const bool started =
            browser->Start(QStringLiteral("http://127.0.0.1:%1/").arg(port), {1280, 900}, &why);
        EXPECT_TRUE(started) << why.toStdString();
        return started;
    }

    // The condition is JavaScript that sees the tile as t. A tile that is not there yet gives
    // false instead of throwing, so WaitFor can go on asking. The name goes into the selector as
    // it stands and must hold no quotes or backslashes. Both texts are put in by one arg call, so
    // a percent sign in either is not taken for a place marker.
    static QString Tile(const char* name, const char* condition) {
        return QStringLiteral(
                   "(() => { const t = document.querySelector('#tiles .tile[data-name=\"%1\"]');"
                   " return !!t && (%2); })()")
            .arg(QLatin1String(name), QLatin1String(condition));
    }

    // Gives empty text when the expression fails or yields no string; it serves only the messages
    // of failed checks.
    QString Text(const char* expression) {
        return browser->Evaluate(QLatin1String(expression)).value_or(QJsonValue()).toString();
    }

    // Members are destroyed from the last to the first: the server goes before the plant it reads
    // from, and the directory goes last, after the browser whose profile lies in it.
    QTemporaryDir dir;
    std::unique_ptr<browsertest::HeadlessBrowser> browser;
    std::unique_ptr<dashboard::Plant> plant;
    std::unique_ptr<dashboard::PageServer> server;
    quint16 port = 0;
    // Counted across all sensors of a test, so each sensor sees its numbers rise, though with gaps
    // when several are fed in turn.
    long long seq = 0;
};

TEST_F(PageTest, ATileThatCannotBeDrawnLeavesTheOthersUpdated) {
    Serve(10);
    Sensor("odd", 2);
    Sensor("line1", 5);
    Sensor("line2", 5);
    ASSERT_TRUE(Open());
    // All three tiles must be drawn and fresh first, so that what is read afterwards comes from
    // the update handed over and not from a page still loading.
    for (const char* name : {"odd", "line1", "line2"}) {
        ASSERT_TRUE(browser->WaitFor(Tile(name, "t.tile.visible && !t.tile.stale"), 30.0)) << name;
    }
    // An update in which the first sensor sends numbers the chart library cannot draw,
    // then the others' news: as a server without the range check passed them on. What the page
    // shows is read in the same turn, before the server's next update.
    const char* update = R"((() => {
      receive({data: JSON.stringify({
        type: 'update', trend: 100, ignored: 0, setAside: 0, tooLarge: 0, dropped: 0,
        broker: {connected: true, text: 'broker'}, order: ['odd', 'line1', 'line2'],
        sensors: [
          {name: 'odd', state: 'online', gf: 1.7e308, band: {gf: 1.7e308, tol: 1.7e308},
           values: [1.7e308, -1.7e308, 1.7e308], count: 3, mean: 1.7e308, sd: null},
          {name: 'line1', state: 'online', gf: 86.5, band: {gf: 85, tol: 5},
           values: [86.5], count: 6},
          {name: 'line2', state: 'line-lost', gf: 84.5, band: {gf: 85, tol: 5}, values: [],
           count: 5, reason: 'cable'}]})});
      const tile = name => document.querySelector('#tiles .tile[data-name="' + name + '"]');
      return JSON.stringify({
        oddBroken: tile('odd').classList.contains('broken'),
        oddNote: tile('odd').querySelector('.note').textContent,
        line1Count: tile('line1').querySelector('span.count').textContent,
        line2State: tile('line2').querySelector('.state').textContent,
        notice: document.getElementById('notice').textContent,
        connection: document.getElementById('connection').textContent});
    })())";
    const std::optional<QJsonValue> shown = browser->Evaluate(QLatin1String(update));
    ASSERT_TRUE(shown) << "the update threw out of the page";
    // The script returns its findings as one JSON text, which is taken apart here.
    const QJsonObject page = QJsonDocument::fromJson(shown->toString().toUtf8()).object();
    EXPECT_TRUE(page.value("oddBroken").toBool()) << shown->toString().toStdString();
    EXPECT_TRUE(page.value("oddNote").toString().startsWith("this tile could not be shown: "))
        << shown->toString().toStdString();
    // Five frames were fed and the update says 6, so a 6 proves that the update reached this tile
    // after the broken one.
    EXPECT_EQ(page.value("line1Count").toString(), "6");
    EXPECT_EQ(page.value("line2State").toString(), "line-lost");
    EXPECT_EQ(page.value("notice").toString(), "1 tiles could not be shown");
    EXPECT_EQ(page.value("connection").toString(), "live");
}

// There is room for two sensors, and line1 and fake fill it. When line3 comes, fake has to go: a
// status the broker had kept does not count as having been online, while line1 has sent parts.
TEST_F(PageTest, ThePageSaysWhatWasSetAsideOrLeftOut) {
    Serve(2);
    Sensor("line1", 3);
    Sensor("fake", 0, true); // only a status the broker kept
    ASSERT_TRUE(Open());
    // The page must have shown the tile once; otherwise its absence at the end would prove
    // nothing.
    ASSERT_TRUE(browser->WaitFor(Tile("fake", "true"), 30.0));
    Sensor("line3", 3);
    EXPECT_TRUE(
        browser->WaitFor(Tile("line3", "t.querySelector('span.count').textContent === '3'"), 20.0));
    // The first number is the messages that were too large, the second those left out while the
    // dashboard was behind, as the notice tells them apart.
    plant->SetLeftOut(2, 5); // as the broker connection counted them
    EXPECT_TRUE(browser->WaitFor(
        "document.getElementById('notice').textContent === '1 sensors set aside for new ones "
        "(offline or silent over an hour, or never online); 2 messages too large left out; "
        "5 messages left out while the dashboard was behind'",
        20.0))
        << Text("document.getElementById('notice').textContent").toStdString();
    // The count of two rules out a leftover tile besides line1 and line3.
    EXPECT_TRUE(browser->WaitFor("!document.querySelector('#tiles .tile[data-name=\"fake\"]') && "
                                 "document.querySelectorAll('#tiles .tile').length === 2",
                                 20.0));
}

TEST_F(PageTest, AlarmsShowOnTheirTilesAndInAListWorstFirstAsText) {
    Serve(10);
    spc::PublishedLimits limits;
    // Centre 85 and sigma 0.5 give limits three sigma away: 85 - 1.5 = 83.5 and 85 + 1.5 = 86.5.
    // The parts of 85.3 lie within them, those of 88.0 above.
    limits.limits = {85.0, 0.5, 50};
    // With only these two rules on, no other pattern in the parts can add a row to the list.
    limits.rules = spc::RuleSet().With(1).With(2);
    // If the page put this name in as HTML, the image would fail to load and its handler would set
    // window.injected.
    const QByteArray markup = "<img src=x onerror=injected=1>";
    for (const QByteArray& name : {QByteArray("line1"), markup}) {
        // The limits must come before the parts, so that every part is judged by them from the
        // first on.
        plant->Handle("pelko/" + name + "/limits", spc::LimitsMessage(limits), shownAt, true);
        Sensor(name, 0);
    }
    Parts("line1", {85.3, 85.3, 85.3, 85.3, 85.3, 85.3, 85.3, 85.3, 85.3}); // rule 2 at the 9th
    // 88.0 raises rule 1. The ten parts after it change sides of the centre each time, so rule 2
    // never starts, and the tenth comes 100 s after the alarm, which clears it.
    Parts(markup, {88.0, 85.1, 84.9, 85.1, 84.9, 85.1, 84.9, 85.1, 84.9, 85.1, 84.9}); // cleared
    // 88.0 also lies above the centre, so the run of rule 2 goes on and both alarms stand
    // together.
    Parts("line1", {88.0}); // rule 1 beside rule 2
    Sensor("line2", 3);     // no limits message: its first parts are gathered
    ASSERT_TRUE(Open());
    ASSERT_TRUE(browser->WaitFor("document.querySelectorAll('#alarmList li').length === 3", 30.0))
        << Text("document.getElementById('alarmBox').textContent").toStdString();
    const std::optional<QJsonValue> shown = browser->Evaluate(QLatin1String(R"((() => {
      const tile = name => [...document.querySelectorAll('#tiles .tile')].find(t => t.dataset.name === name);
      return JSON.stringify({
        rows: [...document.querySelectorAll('#alarmList li')].map(li => li.textContent),
        listElements: document.querySelectorAll('#alarmList *').length,
        count: document.getElementById('alarmCount').textContent,
        line1Alarm: tile('line1').querySelector('.alarm').textContent,
        line1Alarmed: tile('line1').classList.contains('alarmed'),
        line1Limits: tile('line1').querySelector('.limits').textContent,
        line2Limits: tile('line2').querySelector('.limits').textContent,
        markupAlarm: tile('<img src=x onerror=injected=1>').querySelector('.alarm').textContent,
        ucl: tiles.get('line1').chart.data.datasets[4].data.map(p => p.y),
        injected: window.injected === undefined});
    })())"));
    ASSERT_TRUE(shown) << "the page threw";
    const QJsonObject page = QJsonDocument::fromJson(shown->toString().toUtf8()).object();
    const QJsonArray rows = page.value("rows").toArray();
    // The rows are read by index below, so their number has to be right first.
    ASSERT_EQ(rows.size(), 3) << shown->toString().toStdString();
    // textContent joins the parts of a row without spaces, hence "ALARMline1rule 1". Alarms still
    // going come before cleared ones, and rule 1 comes before rule 2 although it was raised later.
    EXPECT_TRUE(rows[0].toString().startsWith("ALARMline1rule 1: 1 part above the upper control "
                                              "limit, part 10, "))
        << rows[0].toString().toStdString();
    EXPECT_TRUE(rows[1].toString().startsWith("ALARMline1rule 2: 9 parts on one side of the "
                                              "centre, part 9, "))
        << rows[1].toString().toStdString();
    EXPECT_TRUE(rows[2].toString().startsWith("cleared" + QString::fromUtf8(markup) + "rule 1: "))
        << rows[2].toString().toStdString();
    EXPECT_TRUE(rows[2].toString().endsWith("(10 parts in a row and 100 s without it)"))
        << rows[2].toString().toStdString();
    // The list must hold exactly 13 elements, the rows themselves included; an image made from the
    // name would be one more.
    EXPECT_EQ(page.value("listElements").toInt(), 3 * 3 + 4) << "markup made no element";
    // The key reads the other way round: it is true when window.injected is undefined, that is,
    // when the handler did not run.
    EXPECT_TRUE(page.value("injected").toBool());
    EXPECT_EQ(page.value("count").toString(), "2 going, 1 cleared");
    // The tile has room for the worst alarm only and counts the rest: two are going, so one more.
    EXPECT_TRUE(page.value("line1Alarm").toString().startsWith("ALARM rule 1: "));
    EXPECT_TRUE(page.value("line1Alarm").toString().endsWith(" (and 1 more)"));
    EXPECT_TRUE(page.value("line1Alarmed").toBool());
    EXPECT_EQ(page.value("line1Limits").toString(),
              "control limits 83.50 … 86.50, centre 85.00 (limits message; rules 1, 2)");
    // Without a limits message the sensor's own parts set the limits, and until there are enough
    // the tile shows how far it has come.
    EXPECT_EQ(page.value("line2Limits").toString(),
              "control limits from the first 100 parts: 3 so far");
    // A cleared alarm stays on its tile, but no longer as "ALARM".
    EXPECT_TRUE(page.value("markupAlarm").toString().startsWith("last alarm rule 1: "));
    // The limit is a level line, so two points of the same height, 86.5, are enough to draw it.
    EXPECT_EQ(page.value("ucl").toArray(), (QJsonArray{86.5, 86.5}));
}

} // namespace
