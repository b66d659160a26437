// The monitor's control chart without its panel: the parts of the history followed and
// judged by the rules, numbered since RESET, however many come between two looks; the
// marks and the alarm; the trend's traces and range; the limits and rules in the settings
// file.

#include "monitor/controlchart.h"
#include "monitor/controlchartsettings.h"
#include "tests/qtprint.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using monitor::controlChart;
using spc::RuleSet;

const spc::ControlLimits chartLimits{100.0, 1.0, 20};

// A part history as the monitor keeps it: the newest 1000 parts and their arrival times,
// and the count since RESET.
struct History {
    std::vector<double> gf;
    std::vector<std::int64_t> arrivedMs;
    std::uint64_t total = 0;

    void Add(double value, std::int64_t ms) {
        gf.push_back(value);
        arrivedMs.push_back(ms);
        if (gf.size() > 1000) {
            gf.erase(gf.begin());
            arrivedMs.erase(arrivedMs.begin());
        }
        ++total;
    }
    void Follow() const { monitor::FollowParts(gf, arrivedMs, total); }
};

std::int64_t At(int hour, int minute, int second) {
    return QDateTime(QDate(2026, 12, 15), QTime(hour, minute, second)).toMSecsSinceEpoch();
}

// The parts marked among 1 ... last.
std::vector<std::uint64_t> Marked(std::uint64_t last) {
    std::vector<std::uint64_t> marked;
    for (std::uint64_t p = 1; p <= last; ++p) {
        if (!monitor::MarksOf(p).Empty()) {
            marked.push_back(p);
        }
    }
    return marked;
}

class ControlChart : public testing::Test {
protected:
    void SetUp() override {
        monitor::ResetControlChart();
        monitor::SetControlLimits(chartLimits,
                                  QDateTime(QDate(2026, 12, 15), QTime(8, 0), Qt::UTC));
    }
    void TearDown() override { monitor::ResetControlChart(); }
};

// Part 412 is the ninth in a row above the centre: the alarm says so, with the time the
// part came.
TEST_F(ControlChart, TheAlarmNamesThePartSinceResetAndTheTimeItCame) {
    History h;
    for (int i = 0; i < 403; ++i) {
        h.Add(i % 2 == 0 ? 99.8 : 100.2, At(10, 30, 0));
    }
    for (int i = 0; i < 9; ++i) {
        h.Add(100.4, At(10, 42, 7) - (8 - i) * 1000);
    }
    EXPECT_EQ(monitor::AlarmLine(), QStringLiteral("NO ALARM"));
    h.Follow();
    EXPECT_EQ(monitor::AlarmLine(),
              QStringLiteral("rule 2: 9 parts on one side of the centre, part 412, 10:42:07"));
    EXPECT_EQ(Marked(412), (std::vector<std::uint64_t>{412}));
    EXPECT_EQ(monitor::MarksOf(412), RuleSet().With(2));
    EXPECT_EQ(controlChart.lastAlarmPart, 412u);
}

// Whether the monitor looks after every part (monitoring) or after many (parts a triggered
// recording measured), the same parts are marked with the same rules.
TEST_F(ControlChart, FollowingPartByPartOrAllAtOnceJudgesTheSame) {
    std::vector<double> parts;
    for (int i = 0; i < 300; ++i) {
        // Steady, then a shift of 1.5 sigma, then a little below the centre, then a wild part.
        parts.push_back(i < 100 ? 100 + 0.3 * std::sin(i) : i < 200 ? 101.5 : i < 299 ? 99.9 : 104);
    }
    History stepwise;
    std::vector<RuleSet> marksStepwise;
    for (size_t i = 0; i < parts.size(); ++i) {
        stepwise.Add(parts[i], At(9, 0, 0) + static_cast<std::int64_t>(i));
        stepwise.Follow();
    }
    for (std::uint64_t p = 1; p <= parts.size(); ++p) {
        marksStepwise.push_back(monitor::MarksOf(p));
    }
    const QString alarmStepwise = monitor::AlarmLine();

    monitor::RestartControlChart();
    History atOnce;
    for (size_t i = 0; i < parts.size(); ++i) {
        atOnce.Add(parts[i], At(9, 0, 0) + static_cast<std::int64_t>(i));
        if (i == 149) {
            atOnce.Follow(); // once in the middle of the shift, once at the end
        }
    }
    atOnce.Follow();
    for (std::uint64_t p = 1; p <= parts.size(); ++p) {
        EXPECT_EQ(monitor::MarksOf(p), marksStepwise[p - 1]) << "part " << p;
    }
    EXPECT_EQ(monitor::AlarmLine(), alarmStepwise);
    EXPECT_EQ(monitor::MarksOf(300), RuleSet().With(1)) << "the wild part";
    EXPECT_TRUE(monitor::MarksOf(104).Has(6)) << "4 of 5 beyond 1 sigma";
    EXPECT_TRUE(monitor::MarksOf(109).Has(2)) << "the ninth part of the shift";
    EXPECT_FALSE(monitor::MarksOf(108).Has(2));
    EXPECT_TRUE(monitor::MarksOf(209).Has(2)) << "the ninth below";
    EXPECT_TRUE(alarmStepwise.startsWith(QStringLiteral("rule 1: 1 part above the upper control "
                                                        "limit, part 300, ")))
        << alarmStepwise.toStdString();
}

// More parts came between two looks than the history holds: the patterns start again at
// the oldest part still held, so no pattern spans parts that were never judged.
TEST_F(ControlChart, PartsNoLongerHeldEndThePatterns) {
    History h;
    for (int i = 0; i < 5; ++i) {
        h.Add(100.5, At(11, 0, 0));
    }
    h.Follow(); // a run of 5 above the centre so far
    for (int i = 5; i < 1500; ++i) {
        h.Add(100.5, At(11, 0, 1));
    }
    h.Follow();
    // Parts 501 ... 1500 are held; the first nine of them make the first run of rule 2.
    EXPECT_FALSE(monitor::MarksOf(508).Has(2));
    EXPECT_TRUE(monitor::MarksOf(509).Has(2));
    EXPECT_TRUE(monitor::MarksOf(1500).Has(2));
    EXPECT_TRUE(monitor::MarksOf(500).Empty()) << "not held, not judged";
    EXPECT_EQ(controlChart.followedParts, 1500u);
}

TEST_F(ControlChart, ResetNewLimitsAndAResetHistoryStartAnew) {
    History h;
    for (int i = 0; i < 9; ++i) {
        h.Add(99.5, At(12, 0, i));
    }
    h.Follow();
    ASSERT_EQ(Marked(9), (std::vector<std::uint64_t>{9}));

    // New limits: the old marks and alarm are the old limits', and the runs start again.
    monitor::SetControlLimits({99.0, 1.0, 30}, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(Marked(9), std::vector<std::uint64_t>{});
    EXPECT_EQ(monitor::AlarmLine(), QStringLiteral("NO ALARM"));
    h.Add(99.5, At(12, 0, 9));
    h.Follow();
    EXPECT_TRUE(monitor::MarksOf(10).Empty()) << "one part above the new centre";

    // The history was reset behind the chart's back: its parts count from 1 again.
    History after;
    for (int i = 0; i < 9; ++i) {
        after.Add(99.5, At(12, 5, i));
    }
    after.Follow();
    EXPECT_EQ(Marked(9), (std::vector<std::uint64_t>{9}));
    EXPECT_TRUE(monitor::AlarmLine().contains(QStringLiteral("part 9, 12:05:08")))
        << monitor::AlarmLine().toStdString();

    // RESET: nothing followed, no marks, no alarm; the limits stay.
    monitor::RestartControlChart();
    EXPECT_EQ(controlChart.followedParts, 0u);
    EXPECT_EQ(Marked(9), std::vector<std::uint64_t>{});
    EXPECT_EQ(monitor::AlarmLine(), QStringLiteral("NO ALARM"));
    ASSERT_TRUE(controlChart.limits);
    EXPECT_EQ(controlChart.limits->centre, 99.0);
}

TEST_F(ControlChart, ARuleChosenLaterJudgesFromThePartsSeen) {
    History h;
    for (int i = 0; i < 5; ++i) {
        h.Add(99.6 + 0.1 * i, At(13, 0, i)); // rising, within 1 sigma
        h.Follow();
    }
    EXPECT_EQ(Marked(5), std::vector<std::uint64_t>{});
    monitor::SetControlRules(RuleSet::Default().With(3));
    h.Add(100.1, At(13, 0, 5));
    h.Follow();
    EXPECT_EQ(monitor::MarksOf(6), RuleSet().With(3));
    EXPECT_EQ(monitor::AlarmLine(),
              QStringLiteral("rule 3: 6 parts in a row rising, part 6, 13:00:05"));
}

TEST(ControlChartWithoutLimits, NothingIsJudgedAndTheLineSaysHowToSetThem) {
    monitor::ResetControlChart();
    monitor::FollowParts(std::vector<double>(20, 150.0), std::vector<std::int64_t>(20, 0), 20);
    EXPECT_EQ(Marked(20), std::vector<std::uint64_t>{});
    EXPECT_EQ(monitor::AlarmLine(), QStringLiteral("NO ALARM"));
    EXPECT_EQ(
        monitor::LimitsLine(),
        QStringLiteral("NO CONTROL LIMITS: SET LIMITS makes them from the parts on the chart"));
    // Limits set now judge the parts that come after, not those before.
    monitor::SetControlLimits(chartLimits, QDateTime::currentDateTimeUtc());
    monitor::FollowParts(std::vector<double>(21, 150.0), std::vector<std::int64_t>(21, 0), 21);
    EXPECT_EQ(Marked(21), (std::vector<std::uint64_t>{21}));
    monitor::ResetControlChart();
}

TEST_F(ControlChart, TheLimitsLine) {
    monitor::SetControlLimits({85.254, 0.4, 50},
                              QDateTime(QDate(2026, 12, 15), QTime(14, 3, 7)).toUTC());
    EXPECT_EQ(monitor::LimitsLine(),
              QStringLiteral("CENTRE 85.25   UCL 86.45   LCL 84.05   SIGMA 0.40   FROM 50 PARTS, "
                             "SET 12-15-2026 14:03:07"));
}

// The traces as the strip chart takes them: GF, band upper and lower, centre, UCL, LCL,
// mark; no number where there is nothing to draw.
TEST_F(ControlChart, TrendTraces) {
    History h;
    for (double v : {100.0, 103.5, 100.2}) {
        h.Add(v, 0);
    }
    h.Follow();
    const std::vector<double> t = monitor::TrendTraces(h.gf, 1, {100.0, 5.0, 2.0});
    ASSERT_EQ(t.size(), 3u * monitor::trendTraces);
    const std::vector<double> second(t.begin() + 7, t.begin() + 14);
    EXPECT_EQ(second, (std::vector<double>{103.5, 105.0, 95.0, 100.0, 103.0, 97.0, 103.5}));
    EXPECT_TRUE(std::isnan(t[6]) && std::isnan(t[20])) << "parts 1 and 3 broke no rule";
    // Without limits the limit lines and marks are no numbers; the band's lower line is
    // never below 0, as on the scope.
    monitor::ResetControlChart();
    const std::vector<double> bare =
        monitor::TrendTraces(std::vector<double>{2.0}, 1, {1.0, 3.0, 0.0});
    EXPECT_EQ(bare[0], 2.0);
    EXPECT_EQ(bare[1], 4.0);
    EXPECT_EQ(bare[2], 0.0);
    for (int i = 3; i < monitor::trendTraces; ++i) {
        EXPECT_TRUE(std::isnan(bare[static_cast<size_t>(i)])) << i;
    }
}

TEST_F(ControlChart, TheRangeHoldsTheControlLimits) {
    const struct {
        const char* name;
        std::vector<double> parts;
        spc::ControlLimits limits;
        double min, max;
    } cases[] = {
        {"limits outside the parts", {99.9, 100.1}, {100.0, 1.0, 20}, 96.0, 104.0},
        {"parts beyond the limits", {90.0, 110.0}, {100.0, 1.0, 20}, 89.0, 111.0},
        {"never below 0", {1.0, 2.0}, {1.5, 1.0, 20}, 0.0, 5.5},
    };
    for (const auto& c : cases) {
        monitor::SetControlLimits(c.limits, QDateTime::currentDateTimeUtc());
        const monitor::AxisRange axis = monitor::ChartAxis(c.parts, {-7.0, -7.0});
        EXPECT_DOUBLE_EQ(axis.min, c.min) << c.name;
        EXPECT_DOUBLE_EQ(axis.max, c.max) << c.name;
    }
    monitor::ResetControlChart();
    const monitor::AxisRange same = monitor::ChartAxis(std::vector<double>{5.0}, {4.0, 6.0});
    EXPECT_EQ(same.min, 4.0) << "without limits the parts' own range";
    EXPECT_EQ(same.max, 6.0);
}

class ChartSettings : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Ini() const { return dir.filePath(QStringLiteral("PelkoScope.ini")); }
    void Write(const QByteArray& text) {
        QFile f(Ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray Read() {
        QFile f(Ini());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QTemporaryDir dir;
};

TEST_F(ChartSettings, LimitsAndRulesReadBackAndOtherSettingsStay) {
    Write("[SerialPorts]\n3=/dev/ttyUSB0\n[Link]\nReconnectAutomatically=true\n");
    const spc::ControlLimits limits{85.3 + 1.0 / 3.0, 0.9 / 1.128, 50};
    const QDateTime when(QDate(2026, 12, 15), QTime(14, 3, 7, 123), Qt::UTC);
    QString error;
    ASSERT_TRUE(monitor::SaveControlLimits(Ini(), limits, when, &error)) << error.toStdString();
    ASSERT_TRUE(monitor::SaveControlRules(Ini(), RuleSet().With(1).With(3), &error));
    const monitor::ControlChartSettings s = monitor::LoadControlChartSettings(Ini());
    ASSERT_TRUE(s.limits);
    EXPECT_EQ(*s.limits, limits) << "every digit of the double";
    EXPECT_EQ(s.limitsSet, when);
    EXPECT_EQ(s.rules, RuleSet().With(1).With(3));
    const QByteArray text = Read();
    EXPECT_TRUE(text.contains("3=/dev/ttyUSB0")) << text.toStdString();
    EXPECT_TRUE(text.contains("ReconnectAutomatically=true"));
}

TEST_F(ChartSettings, WhatCannotBeUsedGivesNoLimitsOrTheDefaultRules) {
    const struct {
        const char* name;
        QByteArray text;
        bool limits;
        RuleSet rules;
    } cases[] = {
        {"no group", "[Link]\nReconnectAutomatically=true\n", false, RuleSet::Default()},
        {"sound", "[ControlChart]\nCentre=85\nSigma=1\nParts=20\nRules=none\n", true, RuleSet()},
        {"sigma 0", "[ControlChart]\nCentre=85\nSigma=0\nParts=20\n", false, RuleSet::Default()},
        {"sigma a word", "[ControlChart]\nCentre=85\nSigma=wide\nParts=20\n", false,
         RuleSet::Default()},
        {"centre missing", "[ControlChart]\nSigma=1\nParts=20\n", false, RuleSet::Default()},
        {"one part", "[ControlChart]\nCentre=85\nSigma=1\nParts=1\n", false, RuleSet::Default()},
        {"parts a fraction", "[ControlChart]\nCentre=85\nSigma=1\nParts=2.5\n", false,
         RuleSet::Default()},
        {"rule 9", "[ControlChart]\nRules=1,9\n", false, RuleSet::Default()},
        {"rules written by hand", "[ControlChart]\nRules=2, 7\n", false, RuleSet().With(2).With(7)},
    };
    for (const auto& c : cases) {
        Write(c.text);
        const monitor::ControlChartSettings s = monitor::LoadControlChartSettings(Ini());
        EXPECT_EQ(s.limits.has_value(), c.limits) << c.name;
        EXPECT_EQ(s.rules, c.rules) << c.name;
    }
    const monitor::ControlChartSettings none =
        monitor::LoadControlChartSettings(dir.filePath(QStringLiteral("missing.ini")));
    EXPECT_FALSE(none.limits);
    EXPECT_EQ(none.rules, RuleSet::Default());
}

TEST_F(ChartSettings, ASaveThatFailsSaysWhyAndLeavesTheFile) {
    Write("[Link]\nReconnectAutomatically=true\n");
    QString error;
    EXPECT_FALSE(monitor::SaveControlLimits(dir.filePath(QStringLiteral("no/such/dir/x.ini")),
                                            chartLimits, QDateTime::currentDateTimeUtc(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Read(), QByteArray("[Link]\nReconnectAutomatically=true\n"));
}

} // namespace
