// What publish puts on the broker: a frame's JSON with the record file's scaling, the
// status messages and the names that become topic levels.

#include "cli/framejson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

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
    const QDateTime arrived(QDate(2026, 12, 15), QTime(15, 3, 7, 45),
                            QTimeZone(3600));
    const QByteArray json = cli::FrameJson(1, arrived, Frame());
    EXPECT_EQ(json, "{\"seq\":1,\"time\":\"2026-12-15T14:03:07.045Z\",\"ch_ref\":1200,"
                    "\"ch_dir\":800,\"ch_dif\":400,\"norm\":666,\"int\":600,\"gf\":85.3,"
                    "\"pp\":0.7,\"vector\":255,\"temp\":31}");
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(json, &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(o.value("gf").toDouble(), 85.3);
}

TEST(FrameJson, SequenceBeyondThirtyTwoBitsAndWholeSecondsKeepTheirForm) {
    const QDateTime arrived(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QByteArray json = cli::FrameJson(5000000000LL, arrived, Frame());
    EXPECT_TRUE(json.startsWith("{\"seq\":5000000000,\"time\":\"2026-01-02T03:04:05.000Z\""))
        << json.toStdString();
}

TEST(StatusJson, TextsAreEscapedSoTheMessageStaysValidJson) {
    const QDateTime now(QDate(2026, 12, 15), QTime(14, 0), Qt::UTC);
    const QByteArray online =
        cli::OnlineStatus(QStringLiteral("GS \"7\"\\line\t3"), QStringLiteral("tcp 10.0.0.5:10001"), now);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(online, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << online.toStdString();
    EXPECT_EQ(o.value("state").toString(), "online");
    EXPECT_EQ(o.value("id").toString(), "GS \"7\"\\line\t3");
    EXPECT_EQ(o.value("line").toString(), "tcp 10.0.0.5:10001");
    EXPECT_EQ(o.value("time").toString(), "2026-12-15T14:00:00.000Z");

    const QJsonObject lost =
        QJsonDocument::fromJson(cli::LineLostStatus(QStringLiteral("no reply"), now)).object();
    EXPECT_EQ(lost.value("state").toString(), "line-lost");
    EXPECT_EQ(lost.value("reason").toString(), "no reply");
    EXPECT_EQ(QJsonDocument::fromJson(cli::OfflineStatus()).object().value("state").toString(),
              "offline");
}

TEST(TopicNames, IdentificationTextsBecomeOneSafeLevel) {
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"GS-1 V4.7", "GS-1_V4.7"},
        {"  line/3 +#  sensor ", "line_3_sensor"},
        {"a\tb\x01" "c", "a_b_c"},
        {"keep_me.ok", "keep_me.ok"},
        {"", "sensor"},
        {"/+#", "sensor"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::TopicSafeName(QString::fromLatin1(c.text)), QString::fromLatin1(c.name))
            << c.text;
    }
}

TEST(TopicNames, GivenNamesAndPrefixesAreCheckedLevelByLevel) {
    EXPECT_EQ(cli::SensorNameProblem("line3"), "");
    EXPECT_NE(cli::SensorNameProblem("line/3"), "");
    EXPECT_NE(cli::SensorNameProblem("line+"), "");
    EXPECT_NE(cli::SensorNameProblem(""), "");
    EXPECT_EQ(cli::TopicPrefixProblem("plant2/gloss"), "");
    EXPECT_NE(cli::TopicPrefixProblem("plant2//gloss"), "");
    EXPECT_NE(cli::TopicPrefixProblem("/pelko"), "");
    EXPECT_NE(cli::TopicPrefixProblem("pelko/#"), "");
}

} // namespace
