// The run rules in the plant overview: limits from a sensor's first parts or from its
// limits message (arriving before the sensor, repeated by the broker, with other rules,
// replaced, cleared, refused), one alarm per break with the retained alarm state beside
// it, alarms and their clearing in the history's events, limits an earlier run took
// restored from the retained state, and what the page and the order of the tiles make of
// alarms.

#include "dashboard/alarmjson.h"
#include "dashboard/plant.h"
#include "dashboard/plantjson.h"
#include "dashboard/rulewatch.h"
#include "spc/alarmtext.h"
#include "spc/controllimits.h"
#include "spc/limitsmessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// A namespace of its own: the area's files are compiled together in unity batches.
namespace rulestest {

const QDateTime t0(QDate(2026, 12, 15), QTime(14, 0), Qt::UTC);

QJsonObject Json(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument d = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.left(300).toStdString();
    return d.object();
}

QByteArray Limits(double centre, double sigma, std::initializer_list<int> rules, int n = 50) {
    spc::PublishedLimits p;
    p.limits = {centre, sigma, n};
    p.rules = spc::RuleSet();
    for (int r : rules) {
        p.rules = p.rules.With(r);
    }
    p.time = t0.addSecs(-3600);
    return spc::LimitsMessage(p);
}

// A watch fed parts from t0 on, one every msPerPart, numbered as the frames of run "r".
class Feeder {
public:
    explicit Feeder(dashboard::RuleWatch& w, qint64 msPerPart_ = 10000)
        : watch(w), msPerPart(msPerPart_) {}
    std::vector<dashboard::AlarmChange> Parts(std::vector<double> values) {
        std::vector<dashboard::AlarmChange> all;
        for (double v : values) {
            ++seq;
            watch.AddPart({v, QStringLiteral("r"), seq, At(seq)});
            for (dashboard::AlarmChange& c : watch.TakeChanges()) {
                all.push_back(std::move(c));
            }
        }
        return all;
    }
    qint64 At(qint64 part) const { return t0.toMSecsSinceEpoch() + part * msPerPart; }
    QString Clock(qint64 part) const {
        return QDateTime::fromMSecsSinceEpoch(At(part)).time().toString(QStringLiteral("HH:mm:ss"));
    }
    dashboard::RuleWatch& watch;
    qint64 msPerPart;
    qint64 seq = 0;
};

QString Clock(qint64 seq) {
    return t0.addSecs(seq).toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

TEST(RuleWatch, LimitsFromTheFirstPartsThenOneAlarmPerBreak) {
    dashboard::RuleWatch watch(10, spc::RuleSet::Default());
    Feeder feed(watch);
    const std::vector<double> first{85.0, 85.2, 84.8, 85.0, 85.2, 84.8, 85.0, 85.2, 84.8, 85.1};
    for (size_t i = 0; i + 1 < first.size(); ++i) {
        EXPECT_TRUE(feed.Parts({first[i]}).empty());
    }
    EXPECT_EQ(watch.BaselineHeld(), 9);
    EXPECT_FALSE(watch.InForce());
    EXPECT_TRUE(watch.TakeShownChanged()) << "the page shows the baseline's progress";
    EXPECT_FALSE(watch.TakeStateChanged()) << "the alarm state does not";
    feed.Parts({first.back()});
    ASSERT_TRUE(watch.InForce());
    const spc::ControlLimits expected = *spc::LimitsFromBaseline(first).limits;
    EXPECT_EQ(watch.InForce()->limits, expected);
    EXPECT_EQ(watch.InForce()->source, dashboard::LimitsSource::FirstParts);
    EXPECT_EQ(watch.InForce()->rules, spc::RuleSet::Default());
    EXPECT_EQ(watch.InForce()->setMs, feed.At(10));
    EXPECT_TRUE(watch.TakeStateChanged());

    // Part 11 lies beyond the upper limit: an alarm of rule 1, named as the monitor names
    // it, with the part's number counted from the first part the overview took.
    const double wild = expected.Ucl() + 0.5;
    std::vector<dashboard::AlarmChange> c = feed.Parts({wild});
    ASSERT_EQ(c.size(), 1u);
    EXPECT_TRUE(c[0].started);
    EXPECT_EQ(c[0].alarm.rule, 1);
    EXPECT_EQ(c[0].alarm.part, 11);
    EXPECT_EQ(c[0].alarm.seq, 11);
    EXPECT_EQ(c[0].alarm.value, wild);
    EXPECT_EQ(c[0].alarm.ms, feed.At(11));
    EXPECT_EQ(c[0].alarm.text,
              "rule 1: 1 part above the upper control limit, part 11, " + feed.Clock(11));
    EXPECT_EQ(watch.WorstActive(), 1);

    // Another wild part within ten parts is the same alarm; ten quiet parts in a row (over
    // a minute, one part every 10 s) clear it, and the next wild part is an alarm of its
    // own.
    EXPECT_TRUE(feed.Parts({85.1, 84.9, 85.1, 84.9, 85.1, wild}).empty());
    EXPECT_EQ(watch.Latest()[0]->lastPart, 17);
    EXPECT_TRUE(feed.Parts({84.9, 85.1, 84.9, 85.1, 84.9, 85.1, 84.9, 85.1, 84.9}).empty());
    c = feed.Parts({85.1});
    ASSERT_EQ(c.size(), 1u);
    EXPECT_FALSE(c[0].started);
    EXPECT_EQ(c[0].alarm.part, 11);
    EXPECT_EQ(c[0].alarm.clearedPart, 27);
    EXPECT_EQ(c[0].alarm.clearedMs, feed.At(27));
    EXPECT_EQ(c[0].alarm.clearedWhy, "10 parts in a row and 100 s without it");
    EXPECT_EQ(watch.WorstActive(), 0);
    c = feed.Parts({wild});
    ASSERT_EQ(c.size(), 1u);
    EXPECT_TRUE(c[0].started);
    EXPECT_EQ(c[0].alarm.part, 28);
}

// Ten parts a second: an alarm stays for a minute after its rule was last broken, so
// the false alarms of a steady fast line are one alarm going on, not one a second.
TEST(RuleWatch, OnAFastLineAnAlarmStaysAMinuteAfterItsRuleWasLastBroken) {
    dashboard::RuleWatch watch(2, spc::RuleSet().With(1));
    Feeder feed(watch, 100);
    feed.Parts({85.0, 85.2});
    ASSERT_TRUE(watch.InForce());
    const double wild = watch.InForce()->limits.Ucl() + 1.0;
    const std::vector<double> quiet(599, 85.1);
    EXPECT_EQ(feed.Parts({wild}).size(), 1u);
    EXPECT_TRUE(feed.Parts(quiet).empty());
    EXPECT_TRUE(feed.Parts({wild}).empty()) << "the same alarm, 60 s after it began";
    EXPECT_TRUE(feed.Parts(quiet).empty()) << "59.9 s after its rule was last broken";
    const std::vector<dashboard::AlarmChange> c = feed.Parts({85.1});
    ASSERT_EQ(c.size(), 1u);
    EXPECT_FALSE(c[0].started);
    EXPECT_EQ(c[0].alarm.clearedPart, 3 + 599 + 1 + 599 + 1);
    EXPECT_EQ(c[0].alarm.clearedWhy, "600 parts in a row and 60 s without it");
}

TEST(RuleWatch, ABaselineOfEqualPartsGivesNoneAndTheNextPartsAreTried) {
    dashboard::RuleWatch watch(4, spc::RuleSet::Default());
    Feeder feed(watch);
    feed.Parts({85.0, 85.0, 85.0, 85.0});
    EXPECT_FALSE(watch.InForce());
    EXPECT_EQ(watch.BaselineHeld(), 0);
    EXPECT_FALSE(watch.BaselineProblem().isEmpty());
    feed.Parts({85.0, 85.4, 85.0});
    EXPECT_FALSE(watch.InForce());
    feed.Parts({85.4});
    ASSERT_TRUE(watch.InForce());
    EXPECT_DOUBLE_EQ(watch.InForce()->limits.centre, 85.2);
    EXPECT_TRUE(watch.BaselineProblem().isEmpty());
}

TEST(RuleWatch, WithoutFirstPartsOnlyAMessageSetsLimits) {
    dashboard::RuleWatch watch(0, spc::RuleSet::Default());
    Feeder feed(watch);
    feed.Parts({85.0, 86.0, 84.0});
    EXPECT_FALSE(watch.InForce());
    EXPECT_EQ(watch.BaselineHeld(), 0);
    // Nor are an earlier run's first-parts limits taken up.
    spc::PublishedLimits earlier;
    earlier.limits = {85.0, 0.5, 100};
    EXPECT_FALSE(watch.Restore(earlier));
    EXPECT_FALSE(watch.InForce());
}

// What the plant sends to the broker, as topics (retained ones marked with " (kept)").
std::vector<QByteArray> Topics(dashboard::Plant& plant, std::vector<dashboard::OutgoingMessage>* all = nullptr) {
    std::vector<QByteArray> topics;
    for (dashboard::OutgoingMessage& m : plant.TakeOutgoing()) {
        topics.push_back(m.topic + (m.retain ? " (kept)" : ""));
        if (all != nullptr) {
            all->push_back(std::move(m));
        }
    }
    return topics;
}

using TopicList = std::vector<QByteArray>;
const QByteArray stateTopic = "pelko/line1/alarm/state (kept)";
const QByteArray alarmTopic = "pelko/line1/alarm";

class PlantRules : public testing::Test {
protected:
    // Parts of line1, one a second from t0, frames of run "r".
    void Parts(int count, double value) {
        for (int i = 0; i < count; ++i) {
            ++seq;
            plant.Handle("pelko/line1/data",
                         "{\"run\":\"r\",\"seq\":" + QByteArray::number(seq) + ",\"time\":\"" +
                             t0.addSecs(seq).toString(Qt::ISODateWithMs).toLatin1() +
                             "\",\"gf\":" + QByteArray::number(value) + "}",
                         t0.addSecs(seq));
        }
    }
    QDateTime Now() const { return t0.addSecs(seq); }
    const dashboard::RuleWatch& Watch() const { return plant.Find("line1")->Rules(); }

    dashboard::Plant plant{"pelko", 1000, dashboard::Plant::sensorLimit,
                           dashboard::RuleOptions{20, spc::RuleSet::Default(), true}};
    qint64 seq = 0;
};

TEST_F(PlantRules, ALimitsMessageArrivesComesAgainIsReplacedAndCleared) {
    // The retained message comes before the sensor's own: it makes no tile, and holds
    // once the sensor comes.
    plant.Handle("pelko/line1/limits", Limits(85.0, 0.5, {1, 2}), t0, true);
    EXPECT_EQ(plant.Find("line1"), nullptr);
    EXPECT_TRUE(Topics(plant).empty());
    plant.Handle("pelko/line1/status", R"({"state":"online","band":{"gf":85,"tol":5}})", t0, true);
    ASSERT_NE(plant.Find("line1"), nullptr);
    std::vector<dashboard::OutgoingMessage> sent;
    EXPECT_EQ(Topics(plant, &sent), TopicList{stateTopic});
    QJsonObject state = Json(sent.back().payload);
    EXPECT_EQ(state.value("sensor").toString(), "line1");
    EXPECT_FALSE(state.value("alarm").toBool(true));
    EXPECT_EQ(state.value("limits").toObject().value("source").toString(), "message");
    EXPECT_EQ(state.value("limits").toObject().value("centre").toDouble(), 85.0);
    EXPECT_EQ(state.value("limits").toObject().value("rules").toArray(), (QJsonArray{1, 2}));
    EXPECT_TRUE(state.value("baseline").isNull());

    // Eight parts above the centre; the broker sends the same message again (it does at
    // every new connection), which starts no pattern anew: the ninth breaks rule 2.
    Parts(8, 85.3);
    plant.Handle("pelko/line1/limits", Limits(85.0, 0.5, {1, 2}), Now(), true);
    EXPECT_TRUE(Topics(plant).empty());
    Parts(1, 85.3);
    sent.clear();
    EXPECT_EQ(Topics(plant, &sent), (TopicList{alarmTopic, stateTopic}));
    const QJsonObject alarm = Json(sent[0].payload);
    EXPECT_EQ(alarm.value("rule").toInt(), 2);
    EXPECT_EQ(alarm.value("part").toInt(), 9);
    EXPECT_EQ(alarm.value("run").toString(), "r");
    EXPECT_EQ(alarm.value("seq").toInt(), 9);
    EXPECT_EQ(alarm.value("time").toString(), "2026-12-15T14:00:09.000Z");
    EXPECT_EQ(alarm.value("value").toDouble(), 85.3);
    EXPECT_EQ(alarm.value("text").toString(),
              "rule 2: 9 parts on one side of the centre, part 9, " + Clock(9));
    EXPECT_TRUE(alarm.value("active").toBool());
    EXPECT_EQ(alarm.value("limits").toObject().value("ucl").toDouble(), 86.5);
    EXPECT_FALSE(sent[0].retain);
    state = Json(sent[1].payload);
    EXPECT_TRUE(state.value("alarm").toBool());
    ASSERT_EQ(state.value("alarms").toArray().size(), 1);
    EXPECT_EQ(state.value("alarms").toArray()[0].toObject().value("part").toInt(), 9);

    // The run goes on: the same break, nothing more to tell.
    Parts(6, 85.3);
    EXPECT_TRUE(Topics(plant).empty());

    // The same limits with rule 2 no longer chosen: its alarm clears; rule 1 keeps the
    // patterns it has seen.
    plant.Handle("pelko/line1/limits", Limits(85.0, 0.5, {1}), Now(), true);
    sent.clear();
    EXPECT_EQ(Topics(plant, &sent), TopicList{stateTopic});
    state = Json(sent[0].payload);
    EXPECT_FALSE(state.value("alarm").toBool(true));
    const QJsonObject cleared = state.value("alarms").toArray()[0].toObject();
    EXPECT_FALSE(cleared.value("active").toBool(true));
    EXPECT_EQ(cleared.value("cleared").toObject().value("why").toString(),
              "the rule is no longer chosen");
    EXPECT_EQ(cleared.value("cleared").toObject().value("part").toInt(), 15);

    // New limits start every pattern anew: eight parts above the new centre break
    // nothing, the ninth breaks rule 2 again.
    plant.Handle("pelko/line1/limits", Limits(85.3, 0.5, {1, 2}), Now(), true);
    EXPECT_EQ(Topics(plant), TopicList{stateTopic});
    Parts(8, 85.5);
    EXPECT_TRUE(Topics(plant).empty());
    Parts(1, 85.5);
    EXPECT_EQ(Topics(plant), (TopicList{alarmTopic, stateTopic}));

    // A message that is none is refused with its reason and changes nothing.
    plant.Handle("pelko/line1/limits", R"({"centre":85})", Now(), true);
    EXPECT_TRUE(Topics(plant).empty());
    EXPECT_EQ(plant.Find("line1")->BadMessages(), 1);
    EXPECT_TRUE(plant.Find("line1")->LastBadReason().startsWith("limits: "))
        << plant.Find("line1")->LastBadReason().toStdString();
    EXPECT_DOUBLE_EQ(Watch().InForce()->limits.centre, 85.3);

    // Cleared: the alarm with the limits, and limits from the next 20 parts.
    plant.Handle("pelko/line1/limits", "", Now());
    sent.clear();
    EXPECT_EQ(Topics(plant, &sent), TopicList{stateTopic});
    state = Json(sent[0].payload);
    EXPECT_TRUE(state.value("limits").isNull());
    EXPECT_EQ(state.value("baseline").toObject().value("needed").toInt(), 20);
    EXPECT_EQ(state.value("baseline").toObject().value("parts").toInt(), 0);
    EXPECT_EQ(state.value("alarms")
                  .toArray()[0]
                  .toObject()
                  .value("cleared")
                  .toObject()
                  .value("why")
                  .toString(),
              "the limits were cleared");
    Parts(19, 85.0);
    Parts(1, 85.2);
    sent.clear();
    EXPECT_EQ(Topics(plant, &sent), TopicList{stateTopic}) << "one state once the baseline is whole";
    EXPECT_EQ(Json(sent[0].payload).value("limits").toObject().value("source").toString(),
              "first parts");
    EXPECT_EQ(Json(sent[0].payload).value("limits").toObject().value("n").toInt(), 20);

    // Every start and every clearing is an event of the history, in order.
    QStringList kinds;
    for (const dashboard::EventRow& e : plant.TakeHistory(Now().toMSecsSinceEpoch() + 5000).events) {
        if (e.event.kind != "status") {
            kinds << QString::fromUtf8(e.event.kind) + ' ' +
                         QString::number(Json(e.event.body).value("rule").toInt());
            EXPECT_EQ(Json(e.event.body).value("sensor").toString(), "line1");
        }
    }
    EXPECT_EQ(kinds, (QStringList{"alarm 2", "cleared 2", "alarm 2", "cleared 2"}));
}

TEST_F(PlantRules, AnEarlierRunsFirstPartsLimitsComeBackFromTheRetainedStateOnly) {
    // An earlier run's state, as it published it.
    dashboard::RuleWatch earlier(10, spc::RuleSet::Default());
    for (int i = 0; i < 10; ++i) {
        earlier.AddPart({i % 2 == 0 ? 84.0 : 86.0, "x", i + 1, t0.toMSecsSinceEpoch()});
    }
    ASSERT_TRUE(earlier.InForce());
    const QByteArray kept = dashboard::AlarmStateJson("line1", earlier, t0.toMSecsSinceEpoch());
    const std::optional<spc::PublishedLimits> read = dashboard::FirstPartsLimitsOf(kept);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->limits, earlier.InForce()->limits);

    // Sent live (this run's own, coming back) it is passed over: line1 gathers its first
    // parts; kept by the broker from before, its limits hold.
    plant.Handle("pelko/line1/alarm/state", kept, t0, false);
    Parts(1, 85.0);
    EXPECT_FALSE(Watch().InForce());
    EXPECT_EQ(Watch().BaselineHeld(), 1);
    plant.Handle("pelko/line1/alarm/state", kept, t0, true);
    ASSERT_TRUE(Watch().InForce());
    EXPECT_EQ(Watch().InForce()->limits, earlier.InForce()->limits);
    EXPECT_EQ(Watch().InForce()->source, dashboard::LimitsSource::FirstParts);
    EXPECT_EQ(plant.Ignored(), 0);
    // Limits in force are never replaced by an earlier run's (a broker that sends the
    // retained state again after a new connection, with this run's own in it by then).
    dashboard::RuleWatch later(2, spc::RuleSet::Default());
    later.AddPart({80.0, "x", 1, 0});
    later.AddPart({90.0, "x", 2, 0});
    plant.Handle("pelko/line1/alarm/state",
                 dashboard::AlarmStateJson("line1", later, t0.toMSecsSinceEpoch()), Now(), true);
    EXPECT_EQ(Watch().InForce()->limits, earlier.InForce()->limits);

    // A state whose limits came from a message, or that is no state, restores nothing.
    for (const QByteArray& other :
         {QByteArray(R"({"limits":)" + Limits(85.0, 0.5, {1}).chopped(1) + R"(,"source":"message"}})"),
          QByteArray("not json"), QByteArray(R"({"limits":{"centre":85,"source":"first parts"}})")}) {
        EXPECT_FALSE(dashboard::FirstPartsLimitsOf(other)) << other.toStdString();
    }
}

// The overview keeps at most as many sensors as it may; a sensor set aside for a new one
// keeps its limits for when it comes back, since the broker sends the retained message
// only once.
TEST(PlantRulesAside, ASensorSetAsideKeepsItsLimits) {
    dashboard::Plant plant("pelko", 100, 1);
    plant.Handle("pelko/line1/status", R"({"state":"online"})", t0);
    plant.Handle("pelko/line1/limits", Limits(85.0, 0.5, {1, 2}), t0, true);
    plant.Handle("pelko/line1/status", R"({"state":"offline"})", t0.addSecs(60));
    plant.Handle("pelko/line2/status", R"({"state":"online"})", t0.addSecs(2 * 3600));
    ASSERT_EQ(plant.Find("line1"), nullptr);
    plant.Handle("pelko/line2/status", R"({"state":"offline"})", t0.addSecs(2 * 3600 + 60));
    plant.Handle("pelko/line1/status", R"({"state":"online"})", t0.addSecs(4 * 3600));
    ASSERT_NE(plant.Find("line1"), nullptr);
    const std::optional<dashboard::LimitsInForce>& l = plant.Find("line1")->Rules().InForce();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->source, dashboard::LimitsSource::Message);
    EXPECT_EQ(l->limits.centre, 85.0);
}

TEST(PlantRulesQuiet, WithoutTheAlarmTopicTheHistoryAndThePageStillHaveTheAlarms) {
    dashboard::Plant plant("pelko", 100, dashboard::Plant::sensorLimit,
                           dashboard::RuleOptions{20, spc::RuleSet::Default(), false});
    plant.Handle("pelko/line1/limits", Limits(85.0, 0.5, {1}), t0, true);
    plant.Handle("pelko/line1/data", R"({"run":"r","seq":1,"gf":90})", t0);
    EXPECT_FALSE(plant.HasOutgoing());
    const dashboard::HistoryBatch h = plant.TakeHistory(t0.toMSecsSinceEpoch() + 5000);
    ASSERT_EQ(h.events.size(), 1u);
    EXPECT_EQ(h.events[0].event.kind, "alarm");
    plant.Tick(0.0);
    const QJsonObject page = Json(dashboard::FullJson(plant, t0));
    EXPECT_FALSE(page.value("alarmTopic").toObject().value("publish").toBool(true));
    const QJsonObject rules = page.value("sensors").toArray()[0].toObject().value("rules").toObject();
    EXPECT_TRUE(rules.value("alarm").toBool());
    EXPECT_EQ(rules.value("alarms").toArray()[0].toObject().value("rule").toInt(), 1);
}

TEST(PlantRulesPage, AlarmsComeFirstAfterOfflineAndLostLinesAndReachThePageWhenTheyChange) {
    dashboard::Plant plant("pelko", 100);
    const QByteArray band = R"({"state":"online","band":{"gf":85,"tol":3}})";
    int seq = 0;
    auto part = [&](const QByteArray& name, double gf) {
        plant.Handle("pelko/" + name + "/data",
                     "{\"run\":\"r\",\"seq\":" + QByteArray::number(++seq) +
                         ",\"gf\":" + QByteArray::number(gf) + "}",
                     t0);
    };
    for (const QByteArray name : {"capable", "drifting", "steady", "gone"}) {
        plant.Handle("pelko/" + name + "/status", band, t0);
        plant.Handle("pelko/" + name + "/limits", Limits(85.0, 0.5, {1, 2}), t0, true);
    }
    plant.Handle("pelko/gone/status", R"({"state":"offline"})", t0);
    for (double gf : {84.0, 86.0, 84.0, 86.0}) {
        part("drifting", gf); // Cpk 0.87, within the limits
    }
    for (double gf : {85.0, 85.1, 84.9, 85.0, 85.1, 84.9, 85.0, 86.6}) {
        part("capable", gf); // Cpk 1.66, and rule 1 at its last part
    }
    for (double gf : {85.1, 84.9, 85.1, 84.9}) {
        part("steady", gf);
    }
    plant.Tick(0.0);
    QStringList order;
    for (const dashboard::Sensor* s : plant.WorstFirst()) {
        order << s->Name();
    }
    EXPECT_EQ(order, (QStringList{"gone", "capable", "drifting", "steady"}));

    // The page has the alarm at once; an update carries the rules only when they changed.
    const QJsonObject full = Json(dashboard::FullJson(plant, t0));
    for (const QJsonValue v : full.value("sensors").toArray()) {
        EXPECT_TRUE(v.toObject().contains("rules")) << v.toObject().value("name").toString().toStdString();
    }
    dashboard::UpdateJson(plant, t0);
    part("steady", 85.1);
    part("capable", 85.0);
    plant.Tick(0.25);
    QJsonObject update = Json(dashboard::UpdateJson(plant, t0));
    ASSERT_EQ(update.value("sensors").toArray().size(), 2);
    for (const QJsonValue v : update.value("sensors").toArray()) {
        EXPECT_FALSE(v.toObject().contains("rules")) << v.toObject().value("name").toString().toStdString();
    }
    part("steady", 87.0);
    plant.Tick(0.5);
    update = Json(dashboard::UpdateJson(plant, t0));
    QJsonObject steady;
    for (const QJsonValue v : update.value("sensors").toArray()) {
        if (v.toObject().value("name").toString() == "steady") {
            steady = v.toObject();
        }
    }
    const QJsonArray alarms = steady.value("rules").toObject().value("alarms").toArray();
    ASSERT_EQ(alarms.size(), 1);
    EXPECT_TRUE(alarms[0].toObject().value("text").toString().startsWith("rule 1: 1 part above"));
    EXPECT_FALSE(alarms[0].toObject().contains("limits")) << "the sensor's own are beside it";
}

TEST(AlarmOrder, GoingBeforeClearedGravestRuleThenNewest) {
    auto alarm = [](int rule, qint64 ms, bool active, qint64 clearedMs = 0) {
        dashboard::RuleAlarm a;
        a.rule = rule;
        a.ms = ms;
        a.active = active;
        a.clearedMs = clearedMs;
        return a;
    };
    std::vector<dashboard::RuleAlarm> alarms{
        alarm(7, 50, true),     alarm(2, 10, true),      alarm(5, 5, true),
        alarm(2, 40, true),     alarm(1, 1, false, 90),  alarm(3, 2, false, 95),
        alarm(1, 3, true),
    };
    std::sort(alarms.begin(), alarms.end(), dashboard::WorseAlarm);
    std::vector<std::pair<int, qint64>> got;
    for (const dashboard::RuleAlarm& a : alarms) {
        got.emplace_back(a.rule, a.ms);
    }
    EXPECT_EQ(got, (std::vector<std::pair<int, qint64>>{
                       {1, 3}, {5, 5}, {2, 40}, {2, 10}, {7, 50}, {3, 2}, {1, 1}}));
}

} // namespace rulestest
