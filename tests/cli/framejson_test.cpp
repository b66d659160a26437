// What publish puts on the broker: a frame's JSON with the record file's scaling, the
// status messages and the names that become topic levels.

#include "cli/framejson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Each field holds a different number, so a value written under the wrong key shows up in the
// expected text. The gloss and dataPP values come both raw (853, 7) and scaled (85.3, 0.7), which
// lets a test tell which of the two was used.
params::MeasuredData Frame() {
    params::MeasuredData m;
    m.dataChRef = 1200;
    m.dataChDir = 800;
    m.dataChDif = 400;
    m.dataNorm = 666;
    m.dataInt = 600;
    m.dataGf = 853;
    m.dataGfDouble = 85.3;
    m.dataPP = 7;
    m.dataPPDouble = 0.7;
    m.dataVec = 255;
    m.dataTemp = 31;
    return m;
}

TEST(FrameJson, IsOneLineWithEveryValueScaledAsInTheRecordFile) {
    // 15:03:07.045 at UTC+1 is 14:03:07.045 UTC.
    const QDateTime arrived(QDate(2026, 12, 15), QTime(15, 3, 7, 45), QTimeZone(3600));
    // The whole text is compared, so key order, the missing spaces and the number format all
    // count. "gf":85.3 and "pp":0.7 come out only if the scaled fields are written; the raw 853
    // and 7 would fail here.
    const QByteArray json = cli::FrameJson("9f3c2a7d41b08e65", 1, arrived, Frame());
    EXPECT_EQ(json, "{\"run\":\"9f3c2a7d41b08e65\",\"seq\":1,"
                    "\"time\":\"2026-12-15T14:03:07.045Z\",\"ch_ref\":1200,"
                    "\"ch_dir\":800,\"ch_dif\":400,\"norm\":666,\"int\":600,\"gf\":85.3,"
                    "\"pp\":0.7,\"vector\":255,\"temp\":31}");
    // Parsing the text again shows that a JSON reader accepts it and gets back exactly the double
    // 85.3, with no rounding on the way.
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(json, &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(o.value("gf").toDouble(), 85.3);
}

// 5000000000 is above 4294967295, so a sequence number cut to 32 bits would come out as 705032704.
// The time has no milliseconds, yet ".000" must still be written, so that the text keeps one
// width.
TEST(FrameJson, SequenceBeyondThirtyTwoBitsAndWholeSecondsKeepTheirForm) {
    const QDateTime arrived(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QByteArray json = cli::FrameJson("0000000000000001", 5000000000LL, arrived, Frame());
    EXPECT_TRUE(json.startsWith("{\"run\":\"0000000000000001\",\"seq\":5000000000,"
                                "\"time\":\"2026-01-02T03:04:05.000Z\""))
        << json.toStdString();
}

// The name must be exactly sixteen lowercase hex digits, so a small value needs its leading zeros.
TEST(FrameJson, EveryRunHasItsOwnSixteenDigitName) {
    QSet<QByteArray> names;
    for (int i = 0; i < 50; ++i) {
        const QByteArray run = cli::NewRunId();
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{16}$").match(QString::fromLatin1(run)).hasMatch())
            << run.toStdString();
        names.insert(run);
    }
    // The set drops duplicates: one repeated name among the 50 would leave it with 49.
    EXPECT_EQ(names.size(), 50);
}

// One status object goes through the states in turn and keeps what was set before. A key missing
// from the output is therefore left out because of the state, not because its field was empty.
TEST(StatusJson, EachStateCarriesItsFieldsAndTextsStayValidJson) {
    const QDateTime since(QDate(2026, 12, 15), QTime(14, 0), Qt::UTC);
    const QDateTime last(QDate(2026, 12, 15), QTime(14, 0, 1, 250), Qt::UTC);
    cli::PublisherStatus s;
    s.run = "00000000000000ab";
    // The text holds a quote, a backslash and a tab, which JSON does not allow unescaped inside a
    // string.
    s.id = QStringLiteral("GS \"7\"\\line\t3");
    s.line = QStringLiteral("tcp 10.0.0.5:10001");
    s.reason = QStringLiteral("no reply to ORD_GETDATA");
    s.since = since;
    s.band = cli::GlossBand{85.0, 5.5};

    s.state = "online";
    EXPECT_EQ(cli::StatusJson(s),
              "{\"state\":\"online\",\"run\":\"00000000000000ab\",\"id\":\"GS "
              "\\\"7\\\"\\\\line\\u00093\","
              "\"line\":\"tcp 10.0.0.5:10001\",\"time\":\"2026-12-15T14:00:00.000Z\","
              "\"band\":{\"gf\":85.0,\"tol\":5.5}}");
    QJsonParseError error;
    const QJsonObject online = QJsonDocument::fromJson(cli::StatusJson(s), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(online.value("id").toString(), s.id);

    s.state = "quiet";
    // Set only now, so the exact online text above was made without a last frame.
    s.lastFrame = last;
    const QJsonObject quiet = QJsonDocument::fromJson(cli::StatusJson(s)).object();
    EXPECT_EQ(quiet.value("state").toString(), "quiet");
    EXPECT_EQ(quiet.value("last_frame").toString(), "2026-12-15T14:00:01.250Z");
    EXPECT_EQ(quiet.value("band").toObject().value("gf").toDouble(), 85.0);

    // The band and the id are still set in the object here; the state alone must keep them out.
    s.state = "line-lost";
    const QJsonObject lost = QJsonDocument::fromJson(cli::StatusJson(s)).object();
    EXPECT_EQ(lost.value("reason").toString(), "no reply to ORD_GETDATA");
    EXPECT_EQ(lost.value("last_frame").toString(), "2026-12-15T14:00:01.250Z");
    EXPECT_FALSE(lost.contains("band")) << "the sensor's band is unknown while its line is lost";
    EXPECT_FALSE(lost.contains("id"));

    s.state = "online";
    // Without a band the key must be absent altogether: contains() would also be true for a null
    // value.
    s.band.reset();
    EXPECT_FALSE(QJsonDocument::fromJson(cli::StatusJson(s)).object().contains("band"));
    EXPECT_EQ(cli::OfflineStatus("00000000000000ab"),
              "{\"state\":\"offline\",\"run\":\"00000000000000ab\"}");
}

// Row 0 gives the gloss value from column 0 and the tolerance from column 1. The 99.0 in row 1 is
// there to be caught if the wrong row is read.
TEST(StatusJson, TheBandIsTeachRowZeroInGlossEvaluationOnly) {
    params::SensorParameters p;
    p.cttDouble[0][0] = 85.3;
    p.cttDouble[0][1] = 4.0;
    p.cttDouble[1][0] = 99.0;
    p.evalmode = 1;
    const std::optional<cli::GlossBand> band = cli::BandOf(p);
    ASSERT_TRUE(band.has_value());
    EXPECT_EQ(band->gf, 85.3);
    EXPECT_EQ(band->tol, 4.0);
    // These are the modes on either side of 1, tried with the table unchanged, so only evalmode
    // can take the band away.
    for (const uint16_t mode : {0, 2}) {
        p.evalmode = mode;
        EXPECT_FALSE(cli::BandOf(p).has_value()) << "evalmode " << mode;
    }
}

TEST(TopicNames, IdentificationTextsBecomeOneSafeLevel) {
    // A run of unsuitable characters becomes one underscore and those at the ends go: in "  line/3
    // +#  sensor " the five characters between 3 and sensor give a single "_". A text with nothing
    // left falls back to "sensor". The literal with \x01 is split because the c after it would
    // otherwise be read as part of the hex escape.
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"GS-1 V4.7", "GS-1_V4.7"},
        {"  line/3 +#  sensor ", "line_3_sensor"},
        {"a\tb\x01"
         "c",
         "a_b_c"},
        {"keep_me.ok", "keep_me.ok"},
        {"", "sensor"},
        {"/+#", "sensor"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::TopicSafeName(QString::fromLatin1(c.text)), QString::fromLatin1(c.name))
            << c.text;
    }
}

// Both functions return an empty text for a good name and a message otherwise; the wording is left
// open here.
TEST(TopicNames, GivenNamesAndPrefixesAreCheckedLevelByLevel) {
    EXPECT_EQ(cli::SensorNameProblem("line3"), "");
    // A slash would make two topic levels out of one name, while + is an MQTT wildcard.
    EXPECT_NE(cli::SensorNameProblem("line/3"), "");
    EXPECT_NE(cli::SensorNameProblem("line+"), "");
    EXPECT_NE(cli::SensorNameProblem(""), "");
    // A prefix may have several levels, but none may be empty, which rules out a double or a
    // leading slash.
    EXPECT_EQ(cli::TopicPrefixProblem("plant2/gloss"), "");
    EXPECT_NE(cli::TopicPrefixProblem("plant2//gloss"), "");
    EXPECT_NE(cli::TopicPrefixProblem("/pelko"), "");
    EXPECT_NE(cli::TopicPrefixProblem("pelko/#"), "");
}

} // namespace
