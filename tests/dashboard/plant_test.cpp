// The sensors as the overview keeps them from the broker's messages: bad messages counted
// and skipped, repeats of an at-least-once delivery left out, the last n values, since
// when a state holds, the worst sensors first, and the JSON the page receives.

#include "dashboard/plant.h"
#include "dashboard/plantjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Feeds topics and payloads to a Plant, or ready-made messages straight to a Sensor, and checks
// the values, counters, states, order and page JSON that result. Messages go in through Handle,
// and Tick is called before figures or JSON are read. Time comes in as arguments, this fixed
// moment for the arrival of a message and plain seconds for Tick, so no result depends on the real
// clock. Each test builds its own Plant or Sensor; they share only this constant and the helpers
// that write and read JSON.
const QDateTime t0(QDate(2026, 12, 15), QTime(14, 0), Qt::UTC);

// The run is pasted in without escaping, so it must be plain text. QByteArray::number keeps six
// significant digits by default, enough for values like 86.5; a longer one would reach the plant
// rounded.
QByteArray Frame(const char* run, int seq, double gf) {
    return QByteArrayLiteral("{\"run\":\"") + run + "\",\"seq\":" + QByteArray::number(seq) +
           ",\"time\":\"2026-12-15T14:00:00.000Z\",\"gf\":" + QByteArray::number(gf) + "}";
}

// The band is pasted in as raw JSON, so a test can pass a whole object. With a null pointer the
// field is left out altogether, which is how a publisher without a band looks.
QByteArray Online(const char* band = nullptr, const char* time = "2026-12-15T13:00:00.000Z") {
    QByteArray s = QByteArrayLiteral("{\"state\":\"online\",\"id\":\"PELKO GS-100\",\"time\":\"") +
                   time + "\"";
    if (band != nullptr) {
        s += QByteArrayLiteral(",\"band\":") + band;
    }
    return s + "}";
}

// A helper that returns a value cannot use ASSERT, so the failure is recorded and the test goes
// on. Broken JSON then gives an empty object, in which later checks find nothing. The printed text
// is cut to 200 bytes.
QJsonObject Parse(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument d = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.left(200).toStdString();
    return d.object();
}

// An unknown name gives an empty object, whose fields all read as undefined.
QJsonObject SensorIn(const QJsonObject& message, const QString& name) {
    for (const QJsonValue v : message.value("sensors").toArray()) {
        if (v.toObject().value("name").toString() == name) {
            return v.toObject();
        }
    }
    return {};
}

// Two of the four data messages are bad, one not JSON and one without gf. They raise only the bad
// count: the two good ones still make up the values and the frame count, and the gap in seq does
// no harm.
TEST(Plant, BadDataIsCountedAndSkipped) {
    dashboard::Plant plant("pelko", 1000);
    plant.Handle("pelko/line1/status", Online(R"({"gf":85,"tol":5})"), t0);
    plant.Handle("pelko/line1/data", Frame("a", 1, 84.0), t0);
    plant.Handle("pelko/line1/data", "not json", t0);
    plant.Handle("pelko/line1/data", R"({"run":"a","seq":2})", t0);
    plant.Handle("pelko/line1/data", Frame("a", 3, 86.0), t0);
    plant.Tick(0.0);
    const dashboard::Sensor* s = plant.Find("line1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->BadMessages(), 2);
    EXPECT_TRUE(s->LastBadReason().startsWith("data: no number \"gf\""));
    EXPECT_EQ(s->Values(), (std::vector<double>{84.0, 86.0}));
    EXPECT_EQ(s->Frames(), 2);
    // Two differing values and a band are enough for a Cpk.
    ASSERT_TRUE(s->CurrentFigures().cpk);
    EXPECT_EQ(s->State(), dashboard::SensorState::Online);
}

TEST(Plant, ABadStatusLeavesTheStateAsItWas) {
    dashboard::Plant plant("pelko", 1000);
    plant.Handle("pelko/line1/status", Online(R"({"gf":85,"tol":5})"), t0);
    plant.Handle("pelko/line1/status", R"({"state":"online","band":{"gf":85}})", t0);
    const dashboard::Sensor* s = plant.Find("line1");
    EXPECT_EQ(s->BadMessages(), 1);
    ASSERT_TRUE(s->GlossBand());
    EXPECT_EQ(*s->GlossBand(), (cli::GlossBand{85, 5}));
}

TEST(Plant, AStatusWithoutBandShowsNoCapability) {
    dashboard::Plant plant("pelko", 1000);
    plant.Handle("pelko/line1/status", Online(R"({"gf":85,"tol":5})"), t0);
    // The values are 81 to 90, so their mean is 85.5; the same mean further down shows that a new
    // status drops the band but keeps the values.
    for (int i = 1; i <= 10; ++i) {
        plant.Handle("pelko/line1/data", Frame("a", i, 80.0 + i), t0);
    }
    plant.Tick(0.0);
    ASSERT_TRUE(plant.Find("line1")->CurrentFigures().cpk);
    // The sensor was set to NORM/INT evaluation and its publisher started again.
    plant.Handle("pelko/line1/status", Online(), t0);
    plant.Tick(0.25);
    const dashboard::Figures& f = plant.Find("line1")->CurrentFigures();
    EXPECT_FALSE(f.cp);
    EXPECT_FALSE(f.cpk);
    EXPECT_FALSE(f.badPercent);
    EXPECT_EQ(f.noCapability, dashboard::NoCapability::NoBand);
    EXPECT_DOUBLE_EQ(f.mean, 85.5);
    const QJsonObject line1 = SensorIn(Parse(dashboard::FullJson(plant, t0)), "line1");
    // The page gets an explicit null. isNull is false for a missing field, so these checks also
    // fail if the field, or the whole sensor, is left out.
    EXPECT_TRUE(line1.value("band").isNull());
    EXPECT_TRUE(line1.value("cpk").isNull());
    EXPECT_TRUE(line1.value("inBand").isNull());
    EXPECT_EQ(line1.value("noCapability").toString(), "no band");
}

// The payload is a valid status each time, so only the topic can be the cause. The six are a
// foreign prefix, an unknown last level, no sensor name, a name of two levels, an empty name, and
// a prefix that merely begins the same.
TEST(Plant, TopicsThatAreNoSensorsAreIgnored) {
    dashboard::Plant plant("plant2/hall", 1000);
    for (const char* topic : {"pelko/line1/status", "plant2/hall/line1/other", "plant2/hall/status",
                              "plant2/hall/a/b/data", "plant2/hall//data", "plant2/hallx/data"}) {
        plant.Handle(topic, Online(), t0);
    }
    EXPECT_EQ(plant.Ignored(), 6);
    EXPECT_TRUE(plant.WorstFirst().empty());
    plant.Handle("plant2/hall/line1/status", Online(), t0);
    EXPECT_NE(plant.Find("line1"), nullptr);
}

TEST(Plant, SensorsBeyondTheLimitAreIgnored) {
    dashboard::Plant plant("pelko", 2);
    // The loop runs one time more than the limit allows, so exactly the last name is turned away
    // and counted as ignored.
    for (size_t i = 0; i <= dashboard::Plant::sensorLimit; ++i) {
        plant.Handle("pelko/s" + QByteArray::number(static_cast<qulonglong>(i)) + "/status",
                     Online(), t0);
    }
    EXPECT_EQ(plant.WorstFirst().size(), dashboard::Plant::sensorLimit);
    EXPECT_EQ(plant.Ignored(), 1);
}

// A plant of three: who gives way when a fourth comes. Offline and silence count by the
// overview's own clock (the arrival), not by the times the messages claim.
TEST(Plant, SensorsGoneOrNeverOnlineGiveWayToNewOnes) {
    dashboard::Plant plant("pelko", 100, 3);
    const QByteArray offline = R"({"state":"offline","time":"2099-01-01T00:00:00.000Z"})";
    auto at = [](int minutes) { return t0.addSecs(60LL * minutes); };
    plant.Handle("pelko/a/status", Online(), at(0));
    plant.Handle("pelko/b/status", Online(), at(0), true); // only what the broker kept
    plant.Handle("pelko/c/status", Online(), at(0));
    plant.Handle("pelko/c/status", offline, at(10));
    struct Step {
        int minute;
        const char* newcomer;
        const char* gone; // nullptr: the newcomer is ignored
    };
    const Step steps[] = {
        {20, "d", "b"},     // never online
        {30, "e", nullptr}, // c offline for 20 min, a silent for 30: both stay
        {75, "f", "a"},     // a silent for 75 min, c offline for 65: a went first
        {76, "g", "c"},     // c offline for 66 min (its message's time says otherwise)
        {77, "h", nullptr}, // d, f and g were online within the hour
    };
    long long ignored = 0;
    for (const Step& step : steps) {
        plant.Handle("pelko/" + QByteArray(step.newcomer) + "/status", Online(), at(step.minute));
        EXPECT_EQ(plant.Find(step.newcomer) != nullptr, step.gone != nullptr) << step.newcomer;
        if (step.gone != nullptr) {
            EXPECT_EQ(plant.Find(step.gone), nullptr) << step.newcomer << " takes " << step.gone;
        } else {
            ++ignored;
        }
        EXPECT_EQ(plant.WorstFirst().size(), 3u) << step.newcomer;
    }
    EXPECT_EQ(plant.SetAside(), 3);
    EXPECT_EQ(plant.Ignored(), ignored);
    const QJsonObject json = Parse(dashboard::FullJson(plant, at(77)));
    EXPECT_EQ(json.value("setAside").toInt(), 3);
    EXPECT_EQ(json.value("order").toArray().size(), 3);
}

// A client of the broker left a thousand retained statuses; after a restart of the
// overview they fill it, and a real sensor that comes online is taken all the same.
TEST(Plant, RetainedFakesGiveWayToARealSensorAfterARestart) {
    dashboard::Plant plant("pelko", 100);
    for (size_t i = 0; i < dashboard::Plant::sensorLimit; ++i) {
        plant.Handle("pelko/fake" + QByteArray::number(static_cast<qulonglong>(i)) + "/status",
                     i % 2 == 0 ? Online() : R"({"state":"offline"})", t0, true);
    }
    plant.Handle("pelko/line3/status", Online(R"({"gf":85,"tol":5})"), t0.addSecs(1));
    plant.Handle("pelko/line3/data", Frame("r", 1, 85.0), t0.addSecs(2));
    const dashboard::Sensor* line3 = plant.Find("line3");
    ASSERT_NE(line3, nullptr);
    EXPECT_EQ(line3->Frames(), 1);
    EXPECT_EQ(plant.WorstFirst().size(), dashboard::Plant::sensorLimit);
    EXPECT_EQ(plant.SetAside(), 1);
    EXPECT_EQ(plant.Ignored(), 0);
}

// A repeat is recognised by run and seq together. Frame 1 of run b is taken although run a had
// already reached 5, while the second frame 2 of run b is dropped. With the two late frames of run
// a that makes three repeats.
TEST(Sensor, RepeatsOfEarlierRunsAreLeftOut) {
    dashboard::Sensor s("line1", 1000);
    auto frame = [](const char* run, qint64 seq, double gf) {
        dashboard::DataMessage m;
        m.run = run;
        m.seq = seq;
        m.gf = gf;
        return m;
    };
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(s.ApplyData(frame("a", i, i), t0));
    }
    // The next run sends what the broker had not acknowledged first, then its own frames.
    EXPECT_FALSE(s.ApplyData(frame("a", 4, 4), t0));
    EXPECT_FALSE(s.ApplyData(frame("a", 5, 5), t0));
    EXPECT_TRUE(s.ApplyData(frame("b", 1, 11), t0));
    EXPECT_TRUE(s.ApplyData(frame("b", 2, 12), t0));
    EXPECT_FALSE(s.ApplyData(frame("b", 2, 12), t0));
    // A publisher without runs restarts at seq 1: nothing is taken for a repeat.
    EXPECT_TRUE(s.ApplyData(frame("", 1, 21), t0));
    EXPECT_TRUE(s.ApplyData(frame("", 1, 22), t0));
    EXPECT_EQ(s.Repeats(), 3);
    EXPECT_EQ(s.Values(), (std::vector<double>{1, 2, 3, 4, 5, 11, 12, 21, 22}));
}

// No run is set, so the unchanged seq does not turn the later values into repeats. Values not yet
// handed out are held to the same limit: of five with room for three, 1 and 2 are gone before the
// first push.
TEST(Sensor, KeepsTheLastNValuesAndHandsOutTheNewOnes) {
    dashboard::Sensor s("line1", 3);
    dashboard::DataMessage m;
    for (int i = 1; i <= 5; ++i) {
        m.gf = i;
        s.ApplyData(m, t0);
    }
    EXPECT_EQ(s.Values(), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(s.NewValues(), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(*s.LastGf(), 5.0);
    // Only the list of new values is emptied; the last n values stay for the figures and for a
    // full message.
    s.MarkPushed();
    EXPECT_TRUE(s.NewValues().empty());
    m.gf = 6;
    s.ApplyData(m, t0);
    EXPECT_EQ(s.NewValues(), (std::vector<double>{6}));
    EXPECT_EQ(s.Values(), (std::vector<double>{4, 5, 6}));
}

TEST(Sensor, SinceIsWhenTheStateBegan) {
    dashboard::Sensor s("line1", 10);
    dashboard::StatusMessage online;
    online.state = dashboard::SensorState::Online;
    online.time = t0;
    // The message arrives five seconds after the time it carries, so the check can tell which of
    // the two was taken.
    s.ApplyStatus(online, t0.addSecs(5));
    EXPECT_EQ(s.Since(), t0);
    // Sent again after the broker came back: the state has held since t0.
    online.time = t0.addSecs(60);
    s.ApplyStatus(online, t0.addSecs(61));
    EXPECT_EQ(s.Since(), t0);
    // The last will has no time: the moment it came.
    dashboard::StatusMessage offline;
    offline.state = dashboard::SensorState::Offline;
    s.ApplyStatus(offline, t0.addSecs(90));
    EXPECT_EQ(s.Since(), t0.addSecs(90));
    EXPECT_EQ(s.Identification(), QString()); // none was given
}

// The first Tick only sets the starting point. Each later one comes a second and 100 frames after
// the one before, so the rate must read 100 from the first interval on, without a slow rise.
TEST(Sensor, FramesPerSecondOverTheLastSeconds) {
    dashboard::Sensor s("line1", 1000);
    dashboard::DataMessage m;
    s.Tick(10.0);
    for (int second = 1; second <= 4; ++second) {
        for (int i = 0; i < 100; ++i) {
            s.ApplyData(m, t0);
        }
        s.Tick(10.0 + second);
        EXPECT_NEAR(s.FramesPerSecond(), 100.0, 0.01) << second;
    }
    // No frames come after 14.0, and at 17.0 the rate must be exactly 0, so the span it is taken
    // over may be three seconds at most.
    s.Tick(15.0);
    s.Tick(16.0);
    s.Tick(17.0);
    EXPECT_EQ(s.FramesPerSecond(), 0.0);
}

TEST(WorstFirst, OfflineThenLineLostThenLowestCpk) {
    dashboard::Plant plant("pelko", 1000);
    // Frames are numbered from 1 in a run of their own for each sensor, so none is dropped as a
    // repeat.
    auto feed = [&](const QByteArray& name, const QByteArray& status, std::vector<double> values) {
        plant.Handle("pelko/" + name + "/status", status, t0);
        for (size_t i = 0; i < values.size(); ++i) {
            plant.Handle("pelko/" + name + "/data", Frame("r", static_cast<int>(i + 1), values[i]),
                         t0);
        }
    };
    const char* band = R"({"gf":85,"tol":3})";
    feed("capable", Online(band), {84, 85, 86, 85});      // Cpk 1.22
    feed("drifting", Online(band), {86, 87, 88, 87});     // Cpk 0.41
    feed("nothing", Online(), {84, 86});                  // no band
    feed("also-capable", Online(band), {84, 85, 86, 85}); // Cpk 1.22, by name first
    feed("lost", R"({"state":"line-lost","reason":"no reply"})", {});
    feed("gone", R"({"state":"offline"})", {86, 87, 88, 87});
    plant.Tick(0.0);
    QStringList order;
    for (const dashboard::Sensor* s : plant.WorstFirst()) {
        order << s->Name();
    }
    // The state outranks the figures: gone comes first although it has values. Among the online
    // sensors the lowest Cpk leads, equal ones go by name, and one without a Cpk comes last.
    EXPECT_EQ(order,
              (QStringList{"gone", "lost", "drifting", "also-capable", "capable", "nothing"}));
    QStringList sent;
    // The page receives the order as a list of names of its own, which must agree with WorstFirst.
    for (const QJsonValue v : Parse(dashboard::FullJson(plant, t0)).value("order").toArray()) {
        sent << v.toString();
    }
    EXPECT_EQ(sent, order);
}

TEST(PageJson, UpdatesCarryOnlyWhatChanged) {
    dashboard::Plant plant("pelko", 1000);
    plant.Handle("pelko/a/status", Online(R"({"gf":85,"tol":5})"), t0);
    plant.Handle("pelko/b/status", Online(), t0);
    plant.Handle("pelko/a/data", Frame("r", 1, 84.5), t0);
    plant.Tick(0.0);
    // The first update carries both sensors, as neither has been sent yet. Making it also marks
    // them as sent, which is why the next call returns nothing.
    const QJsonObject first = Parse(dashboard::UpdateJson(plant, t0));
    EXPECT_EQ(first.value("type").toString(), "update");
    EXPECT_EQ(first.value("sensors").toArray().size(), 2);

    plant.Tick(0.0);
    EXPECT_TRUE(dashboard::UpdateJson(plant, t0).isEmpty()) << "nothing changed";

    plant.Handle("pelko/a/data", Frame("r", 2, 86.5), t0);
    plant.Handle("pelko/a/data", Frame("r", 3, 91.5), t0);
    plant.Tick(0.0);
    const QJsonObject next = Parse(dashboard::UpdateJson(plant, t0));
    ASSERT_EQ(next.value("sensors").toArray().size(), 1);
    const QJsonObject a = SensorIn(next, "a");
    // Only the two values since the last update are sent, without 84.5; the page has to append
    // them to what it already holds. The frame count, in contrast, is the total of 3.
    EXPECT_EQ(a.value("values").toArray(), (QJsonArray{86.5, 91.5}));
    EXPECT_EQ(a.value("gf").toDouble(), 91.5);
    // 91.5 lies above 90, the upper end of 85 +/- 5. The default of true makes a missing or null
    // field fail here as well.
    EXPECT_FALSE(a.value("inBand").toBool(true));
    EXPECT_EQ(a.value("frames").toInt(), 3);

    // A full message holds all kept values, including those already sent in updates.
    const QJsonObject whole = Parse(dashboard::FullJson(plant, t0));
    EXPECT_EQ(whole.value("type").toString(), "full");
    EXPECT_EQ(SensorIn(whole, "a").value("values").toArray(), (QJsonArray{84.5, 86.5, 91.5}));
}

TEST(PageJson, TextsFromOutsideStayTextInValidJson) {
    dashboard::Plant plant("pelko", 1000);
    // The name is one level of the topic, so it may hold quotes, a backslash and angle brackets
    // but no slash. The id has no such limit.
    const QString name = QStringLiteral("<img src=x onerror=alert(1)>\"\\");
    const QString id = QStringLiteral("</script><b>\"x\"</b>\n\t\u00e9");
    // Qt escapes the id as the single element of an array. Cutting off the opening bracket, and
    // the closing one with its line break, leaves the quoted text with some white space, which
    // JSON allows.
    plant.Handle("pelko/" + name.toUtf8() + "/status",
                 "{\"state\":\"online\",\"id\":" +
                     QJsonDocument(QJsonArray{id}).toJson().mid(1).chopped(2) + "}",
                 t0);
    plant.Tick(0.0);
    const QJsonObject s = SensorIn(Parse(dashboard::FullJson(plant, t0)), name);
    // Both texts must come back unchanged after parsing: escaped for JSON, but not stripped or
    // rewritten for HTML.
    EXPECT_EQ(s.value("name").toString(), name);
    EXPECT_EQ(s.value("id").toString(), id);
}

} // namespace
