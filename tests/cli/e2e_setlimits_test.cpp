// pelko-cli set-limits end to end: the real program and a real mosquitto broker on
// loopback. The limits from a baseline arrive retained on the sensor's limits topic, as
// every later subscriber (a dashboard that starts afterwards) gets them; --clear removes
// them; a broker that is away or a baseline that gives no limits ends with one error line
// and its exit code, and nothing is printed.

#include "spc/limitsmessage.h"
#include "tests/cli/publishfixture.h"
#include "tests/testports.h"

#include <QFile>

namespace {

using namespace publishtest;

const QByteArray limitsTopic = "pelko/line3/limits";

class SetLimitsTest : public PublishTest {
protected:
    QStringList SetLimits(const QStringList& more) {
        return QStringList{"set-limits", "--broker", broker->Address(), "--sensor-name", "line3"} +
               more;
    }
    // The messages a subscriber that comes now gets on the limits topics, with the retained
    // flag: it subscribes, then line4's limits are set, which come after every message the
    // broker kept for the subscription.
    std::vector<mqtttest::Subscriber::Message> KeptForANewSubscriber() {
        mqtttest::Subscriber later(broker->Port(), "pelko/+/limits");
        EXPECT_TRUE(later.WaitSubscribed());
        const CliResult r = Run({"set-limits", "--broker", broker->Address(), "--sensor-name",
                                 "line4", "--baseline", "1,2"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(ui::WaitUntil([&] { return !later.On("pelko/line4/limits").isEmpty(); }, 30.0));
        std::vector<mqtttest::Subscriber::Message> kept;
        for (const auto& m : later.All()) {
            if (m.topic == limitsTopic) {
                kept.push_back(m);
            }
        }
        return kept;
    }
};

TEST_F(SetLimitsTest, LimitsFromARecordFileArriveRetainedForEveryLaterSubscriber) {
    // The GF column of a record file as pelko-cli record --triggered prints it.
    QFile parts(dir.filePath("parts.txt"));
    ASSERT_TRUE(parts.open(QIODevice::WriteOnly));
    parts.write("DATE\tTIME\tCH_REF\tCH_DIR\tCH_DIF\tNORM\tINT\tGF\tPP\tVECTOR\tTEMP\t\r\n");
    for (const char* gf : {"10.0", "12.0", "11.0", "13.0", "14.0"}) {
        parts.write(QByteArray("12-15-2026\t14:03:07\t1200\t800\t400\t666\t600\t") + gf +
                    "\t0.0\t255\t31\r\n");
    }
    parts.close();

    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    const CliResult r = Run(SetLimits({"--parts", parts.fileName(), "--rules", "1,2,3"}));
    const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(r.out.startsWith(limitsTopic + ' ')) << r.out.toStdString();
    ASSERT_TRUE(r.out.endsWith('\n'));

    const auto kept = KeptForANewSubscriber();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].retained);
    EXPECT_EQ(limitsTopic + ' ' + kept[0].payload + '\n', r.out) << "printed what the broker holds";
    const spc::LimitsReading read = spc::ReadLimitsMessage(kept[0].payload);
    ASSERT_EQ(read.kind, spc::LimitsReading::Kind::Limits) << read.reason.toStdString();
    // Mean 12, moving ranges 2, 1, 2, 1: sigma 1.5 / 1.128.
    EXPECT_DOUBLE_EQ(read.published.limits.centre, 12.0);
    EXPECT_DOUBLE_EQ(read.published.limits.sigma, 1.5 / 1.128);
    EXPECT_EQ(read.published.limits.baselineParts, 5);
    EXPECT_EQ(read.published.rules, spc::RuleSet().With(1).With(2).With(3));
    EXPECT_TRUE(read.published.time >= before && read.published.time <= after)
        << "the time the limits were set: "
        << read.published.time.toString(Qt::ISODateWithMs).toStdString();
}

TEST_F(SetLimitsTest, TheNewestPartsFromStandardInputReplaceTheLimitsAndClearRemovesThem) {
    mqtttest::Subscriber watching(broker->Port(), "pelko/line3/limits");
    ASSERT_TRUE(watching.WaitSubscribed());
    CliResult r = Run(SetLimits({"--baseline", "50 51"}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The first two parts are left out: only the newest three make the baseline.
    r = Run(SetLimits({"--parts", "-", "--last", "3"}),
            "1000\n2000\n# after the change\n20\n22\n21\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(ui::WaitUntil([&] { return watching.On(limitsTopic).size() == 2; }, 30.0));
    const spc::LimitsReading second = spc::ReadLimitsMessage(watching.On(limitsTopic).at(1));
    ASSERT_EQ(second.kind, spc::LimitsReading::Kind::Limits);
    EXPECT_DOUBLE_EQ(second.published.limits.centre, 21.0);
    EXPECT_DOUBLE_EQ(second.published.limits.sigma, 1.5 / 1.128);
    EXPECT_EQ(second.published.rules, spc::RuleSet::Default());
    auto kept = KeptForANewSubscriber();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].payload, watching.On(limitsTopic).at(1)) << "the broker keeps the newest";

    r = Run(SetLimits({"--clear"}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, limitsTopic + " (cleared)\n");
    ASSERT_TRUE(ui::WaitUntil([&] { return watching.On(limitsTopic).size() == 3; }, 30.0));
    EXPECT_EQ(watching.On(limitsTopic).at(2), QByteArray()) << "subscribers hear of it";
    EXPECT_TRUE(KeptForANewSubscriber().empty()) << "and the broker keeps nothing";
}

TEST_F(SetLimitsTest, ABrokerThatIsAwayEndsWithTheReasonAfterTheWait) {
    testnet::RefusedPort away;
    const CliResult r =
        Run({"set-limits", "--broker", QStringLiteral("127.0.0.1:%1").arg(away.Port()),
             "--sensor-name", "line3", "--baseline", "1,2", "--wait", "3"});
    EXPECT_EQ(r.exitCode, 7);
    ExpectOneErrorLine(r, "did not take the limits within 3 s");
    EXPECT_TRUE(r.err.contains("Connection refused")) << r.err.toStdString();
}

TEST_F(SetLimitsTest, ABaselineThatGivesNoLimitsIsRefusedBeforeTheBroker) {
    QFile equal(dir.filePath("equal.txt"));
    ASSERT_TRUE(equal.open(QIODevice::WriteOnly));
    equal.write("85.3\n85.3\n85.3\n");
    equal.close();
    mqtttest::Subscriber watching(broker->Port(), "pelko/#");
    ASSERT_TRUE(watching.WaitSubscribed());
    const struct {
        QStringList more;
        int exitCode;
        QByteArray message;
    } cases[] = {
        {{"--parts", equal.fileName()},
         6,
         equal.fileName().toUtf8() + ": the 3 parts of the baseline are all equal: no limits "
                                     "can be drawn"},
        {{"--parts", dir.filePath("none.txt")}, 6, "none.txt: No such file or directory"},
        {{"--parts", equal.fileName(), "--last", "4"}, 6, ": 3 parts, fewer than --last 4"},
        {{"--baseline", "85.3 high"}, 2, "--baseline: line 1: \"high\" is not a gloss value"},
        {{"--baseline", "85.3"}, 2, "--baseline: a baseline needs at least 2 parts, 1 given"},
    };
    for (const auto& c : cases) {
        const CliResult r = Run(SetLimits(c.more));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message.toStdString();
        ExpectOneErrorLine(r, c.message.constData());
    }
    EXPECT_TRUE(KeptForANewSubscriber().empty());
    EXPECT_TRUE(watching.On(limitsTopic).isEmpty());
}

} // namespace
