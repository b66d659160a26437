// The control chart on the monitor panel: the trend drawn with the band, the centre line,
// the control limits and a mark on each part that broke a rule; the last alarm in words;
// Cp and Cpk; SET LIMITS asked first and kept in the settings; the rule choice; RESET;
// the help texts; and monitoring against the simulated sensor raising the alarm of a
// shift as its parts pass.

#include "tests/monitor/monitorfixture.h"

#include "link/serialports.h"
#include "monitor/controlchart.h"
#include "monitor/controlchartpanel.h"
#include "monitor/controlchartsettings.h"
#include "monitor/monitorhelp.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <cmath>

namespace {

using namespace monitortest;
namespace MP = uir::MONITORP;

// Baseline: 20 parts alternating 99.5 and 100.5 (mean 100, moving range 1, sigma
// 1 / 1.128 = 0.8865), then a shift to 101.2, beyond 1 sigma, within 2.
std::vector<double> Baseline() {
    std::vector<double> v;
    for (int i = 0; i < 20; ++i) {
        // Both values are exact in binary, so the sums are exact too: the tests can expect a
        // centre of exactly 100.0 and the saved text "100".
        v.push_back(i % 2 == 0 ? 99.5 : 100.5);
    }
    return v;
}
// Kept as the quotient, not as 0.8865, because the tests compare sigma and the limits to full
// double precision. Three sigma is 2.66, which gives the limits 97.34 and 102.66.
constexpr double baselineSigma = 1.0 / 1.128;

class ControlChartPanel : public MonitorTest {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        // The chart's limits, rules and marks live in the global monitor::controlChart, so they
        // would otherwise carry over from one test to the next.
        monitor::ResetControlChart();
    }
    void TearDown() override {
        monitor::ResetControlChart();
        MonitorTest::TearDown();
    }
    // Trace 0 holds the parts, 1 and 2 the upper and lower edge of the band, 3 the centre, 4 and 5
    // the upper and lower control limit, and 6 the marks, with NaN where a part has none.
    QList<double> TraceOf(int trace) const {
        QList<double> points;
        ui::GetStripChartTrace(M(), MP::GraphMonitor, trace, &points);
        return points;
    }
    int Ticked(int box) const {
        // Starts as neither 0 nor 1, so a read that writes nothing cannot pass for a box that is
        // off.
        int on = -1;
        ui::GetCtrlVal(M(), box, &on);
        return on;
    }
    QStringList Legend() const {
        QStringList legend;
        ui::GetChartLegend(M(), MP::GraphMonitor, &legend);
        return legend;
    }
    // SET LIMITS, the question answered yes or no: the question asked.
    QString SetLimits(int answer) {
        popups.clear();
        // The answer has to be queued before the click, because the question comes up while the
        // click is handled.
        popups.QueueConfirm(answer);
        Click(M(), MP::ButtonSetLimits);
        Flush();
        // ASSERT_EQ cannot be used in a function that returns a value, so the test goes on after a
        // failure here; the next line therefore checks for an empty list before it calls first().
        EXPECT_EQ(popups.shown().size(), 1);
        return popups.shown().isEmpty() ? QString() : popups.shown().first().text;
    }
    QByteArray SettingsText() const {
        QFile f(link::PortSettingsFile());
        // A file that cannot be opened reads as empty text, so a check that something is absent
        // also holds when no settings file exists yet.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Pixels of the chart near a colour (the lines and rings are drawn smoothly).
    int ChartPixels(QColor colour) const {
        const QImage image = ui::ControlWidget(M(), MP::GraphMonitor)
                                 ->grab()
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        // Rows in the top strip, one line of text plus 6 pixels high, are left out of the count.
        const int header = ui::ControlWidget(M(), MP::GraphMonitor)->fontMetrics().height() + 6;
        int n = 0;
        for (int y = header; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The differences of the three channels are added and must stay below 40. For the
                // red (213, 0, 0), a pixel (223, 12, 12) differs by 34 and counts, while (213, 20,
                // 20) differs by 40 and does not.
                n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                                 std::abs(c.blue() - colour.blue()) <
                             40
                         ? 1
                         : 0;
            }
        }
        return n;
    }
};

TEST_F(ControlChartPanel, TheMonitorDrawnWithLimitsAndMarks) {
    // Set point 100 and tolerance 5 make the band 95 to 105 that the traces, Cp and Cpk are
    // checked against.
    SetTeachRow(100.0, 5.0, 2.0);
    OpenMonitor();
    SetTrendValues(20);
    AddParts(Baseline(), 1.0);
    monitor::ShowMonitorData();
    EXPECT_EQ(Legend(), QStringList({"GF", "BAND"})) << "no limits yet";
    EXPECT_EQ(
        Text(M(), MP::MonitorLimits),
        QStringLiteral("NO CONTROL LIMITS: SET LIMITS makes them from the parts on the chart"));

    EXPECT_EQ(SetLimits(1), QStringLiteral("Set the control limits from the last 20 parts?\n"
                                           "CENTRE 100.00   UCL 102.66   LCL 97.34   SIGMA 0.89\n"
                                           "They replace the limits in force and stay until set "
                                           "again."));
    // Fatal, because the lines after it dereference the optional.
    ASSERT_TRUE(monitor::controlChart.limits);
    EXPECT_DOUBLE_EQ(monitor::controlChart.limits->centre, 100.0);
    EXPECT_DOUBLE_EQ(monitor::controlChart.limits->sigma, baselineSigma);

    // Nine parts of the shift: rule 6 from the 4th (4 of 5 beyond 1 sigma), rule 2 at the
    // 9th (9 on one side).
    SetTrendValues(40);
    AddParts(std::vector<double>(9, 101.2), 1.0);
    monitor::ShowMonitorData();
    const QList<double> gf = TraceOf(0);
    // The 20 baseline parts and the 9 of the shift fit into the 40 values on show, so index i is
    // part i + 1. With 20 values on show the oldest nine would have dropped out.
    ASSERT_EQ(gf.size(), 29);
    const double ucl = 100.0 + 3 * baselineSigma;
    const double lcl = 100.0 - 3 * baselineSigma;
    for (int i = 0; i < 29; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(TraceOf(1).at(i), 105.0); // the band
        EXPECT_EQ(TraceOf(2).at(i), 95.0);
        EXPECT_DOUBLE_EQ(TraceOf(3).at(i), 100.0); // centre
        EXPECT_DOUBLE_EQ(TraceOf(4).at(i), ucl);
        EXPECT_DOUBLE_EQ(TraceOf(5).at(i), lcl);
        // The baseline's parts were judged before the limits: no marks on them.
        const bool marked = i >= 23;
        // Index 23 is part 24, the fourth of the shift, so parts 24 to 29 carry the six marks.
        EXPECT_EQ(std::isnan(TraceOf(6).at(i)), !marked);
        if (marked) {
            EXPECT_EQ(TraceOf(6).at(i), gf.at(i)) << "the mark sits on the part";
        }
    }
    EXPECT_EQ(Legend(), QStringList({"GF", "BAND", "CENTRE", "CONTROL LIMITS", "RULE BROKEN"}));
    // Part 29 breaks rules 2 and 6 together; the text leads with rule 2 and puts the other in
    // brackets. The time depends on the clock, so only its form is matched.
    const QString alarm = Text(M(), MP::MonitorAlarm);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^rule 2: 9 parts on one side of the centre "
                                          "\\(also rule 6\\), part 29, \\d\\d:\\d\\d:\\d\\d$"))
            .match(alarm)
            .hasMatch())
        << alarm.toStdString();
    EXPECT_TRUE(
        Text(M(), MP::MonitorLimits)
            .startsWith(QStringLiteral(
                "CENTRE 100.00   UCL 102.66   LCL 97.34   SIGMA 0.89   FROM 20 PARTS, SET ")));
    // The range holds the parts and the limits; the band lies beyond it.
    const auto [lo, hi] = YRange();
    // The parts run from 99.5 to 101.2, inside the limits, so the limits decide the range: 96.34
    // to 103.66, one unit beyond each.
    EXPECT_DOUBLE_EQ(lo, lcl - 1.0);
    EXPECT_DOUBLE_EQ(hi, ucl + 1.0);
    // Cp and Cpk of the parts shown against the band 95 ... 105.
    const double s = Value(MP::DispStdDev);
    const double mean = Value(MP::DispGfTrend);
    // 10.0 is the width of the band. The 29 parts average (2000 + 910.8) / 29 = 100.37, above the
    // middle, so the upper edge is the nearer one and decides Cpk.
    EXPECT_NEAR(Value(MP::DispCp), 10.0 / (6.0 * s), 1e-9);
    EXPECT_NEAR(Value(MP::DispCpk), (105.0 - mean) / (3.0 * s), 1e-9);
    EXPECT_EQ(Attribute(M(), MP::DispCp, ui::attr::Faded), 0);

    // Drawn: the limits' colour and the marks' red on the chart.
    ui::DisplayPanel(M());
    // The pixel counts are lower bounds only, since smooth drawing blends the edges of a line into
    // the background.
    EXPECT_GT(ChartPixels(QColor(0x00, 0x97, 0xA7)), 100) << "the control limits";
    EXPECT_GT(ChartPixels(QColor(0x15, 0x65, 0xC0)), 100) << "the centre line";
    EXPECT_GT(ChartPixels(QColor(0xD5, 0x00, 0x00)), 6 * 10) << "six rings";
}

TEST_F(ControlChartPanel, SetLimitsAsksFirstAndTheLimitsStayInTheSettings) {
    OpenMonitor();
    SetTrendValues(20);
    AddParts(Baseline());
    monitor::ShowMonitorData();
    SetLimits(0);
    EXPECT_FALSE(monitor::controlChart.limits) << "declined: nothing changes";
    EXPECT_FALSE(SettingsText().contains("ControlChart"));

    SetLimits(1);
    ASSERT_TRUE(monitor::controlChart.limits);
    const QByteArray saved = SettingsText();
    EXPECT_TRUE(saved.contains("[ControlChart]")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Centre=\"100\"\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Parts=\"20\"\n"));

    // The next start of the program puts them in force again.
    monitor::ResetControlChart();
    // The limits in memory have just been dropped, so whatever is in force after this call was
    // read from the file.
    monitor::ShowControlChartSettings();
    ASSERT_TRUE(monitor::controlChart.limits);
    // Sigma must survive the file at full precision; the rounded 0.89 of the question would fail
    // here.
    EXPECT_DOUBLE_EQ(monitor::controlChart.limits->sigma, baselineSigma);
    EXPECT_EQ(monitor::controlChart.limits->baselineParts, 20);
    EXPECT_TRUE(Text(M(), MP::MonitorLimits).startsWith(QStringLiteral("CENTRE 100.00")));
}

TEST_F(ControlChartPanel, SetLimitsWithoutABaselineSaysWhy) {
    const struct {
        const char* name;
        std::vector<double> parts;
        const char* reason;
    } cases[] = {
        {"no part", {}, "a baseline needs at least 2 parts, 0 given"},
        {"one part", {100.0}, "a baseline needs at least 2 parts, 1 given"},
        {"all equal",
         {100.0, 100.0, 100.0},
         "the 3 parts of the baseline are all equal: no limits can be drawn"},
    };
    OpenMonitor();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the parts of the cases would add up, and the last case would report 4 parts
        // instead of 3.
        panels::ResetPartHistory();
        // The chart is not redrawn before the click: the counts in the messages come from the part
        // history itself.
        AddParts(c.parts);
        popups.clear();
        Click(M(), MP::ButtonSetLimits);
        Flush();
        ASSERT_EQ(popups.shown().size(), 1);
        EXPECT_EQ(popups.shown().first().kind, ui::ScriptedPopups::Kind::Message);
        EXPECT_EQ(popups.shown().first().title, QStringLiteral("ATTENTION!"));
        EXPECT_EQ(popups.shown().first().text,
                  QStringLiteral("No control limits from the parts on the chart:\n%1.")
                      .arg(QString::fromUtf8(c.reason)));
        EXPECT_FALSE(monitor::controlChart.limits);
    }
}

TEST_F(ControlChartPanel, TheRuleChoiceIsSavedAndJudgesTheNextParts) {
    OpenMonitor();
    EXPECT_EQ(Ticked(MP::CheckRule1), 1);
    EXPECT_EQ(Ticked(MP::CheckRule3), 0);
    // Centre 100 and sigma 1 put the limits at 97 and 103, without going through the question.
    monitor::SetControlLimits({100.0, 1.0, 20}, QDateTime::currentDateTimeUtc());
    // Five rising parts, all within one sigma of the centre: one short of the run of six that rule
    // 3 needs.
    AddParts({99.5, 99.6, 99.7, 99.8, 99.9});
    monitor::ShowMonitorData();
    Click(M(), MP::CheckRule3);
    Click(M(), MP::CheckRule6);
    // The clicks switch rule 3 on and rule 6 off, starting from the default rules 1, 2, 5 and 6.
    EXPECT_EQ(monitor::controlChart.rules, spc::RuleSet().With(1).With(2).With(3).With(5));
    EXPECT_EQ(monitor::LoadControlChartSettings(link::PortSettingsFile()).rules,
              monitor::controlChart.rules);
    // The five parts that passed before rule 3 was chosen still count towards the run. This part
    // crosses the centre, so the run is not on one side.
    AddParts({100.1}); // the sixth rising
    monitor::ShowMonitorData();
    EXPECT_TRUE(Text(M(), MP::MonitorAlarm)
                    .startsWith(QStringLiteral("rule 3: 6 parts in a row rising, part 6, ")));
    EXPECT_FALSE(std::isnan(TraceOf(6).last()));
    EXPECT_TRUE(popups.shown().isEmpty());
}

TEST_F(ControlChartPanel, ResetClearsTheMarksAndTheAlarmAndKeepsTheLimits) {
    OpenMonitor();
    monitor::SetControlLimits({100.0, 1.0, 20}, QDateTime::currentDateTimeUtc());
    // One part above the upper limit of 100 + 3 * 1 = 103 is enough for rule 1.
    AddParts({104.0});
    monitor::ShowMonitorData();
    ASSERT_TRUE(Text(M(), MP::MonitorAlarm).startsWith(QStringLiteral("rule 1: ")));
    Click(M(), MP::ButtonMonitorReset);
    EXPECT_EQ(Text(M(), MP::MonitorAlarm), QStringLiteral("NO ALARM"));
    EXPECT_TRUE(TraceOf(0).isEmpty());
    EXPECT_TRUE(monitor::controlChart.limits);
    // With no parts left there is nothing to work Cp out from, so its figure is faded.
    EXPECT_EQ(Attribute(M(), MP::DispCp, ui::attr::Faded), 1);
    // The next part is part 1 again.
    AddParts({96.5});
    monitor::ShowMonitorData();
    // 96.5 lies below the lower limit of 97, which shows that the kept limits still judge. Had the
    // count not restarted, this would be part 2.
    EXPECT_TRUE(Text(M(), MP::MonitorAlarm)
                    .contains(QStringLiteral("below the lower control limit, part 1, ")))
        << Text(M(), MP::MonitorAlarm).toStdString();
}

TEST_F(ControlChartPanel, RightClicksShowTheHelpTexts) {
    OpenMonitor();
    struct Help {
        int control;
        const char* text;
    };
    std::vector<Help> cases = {{MP::ButtonSetLimits, monitor::InfoButtonSetLimits},
                               {MP::DispCp, monitor::InfoDispCp},
                               {MP::DispCpk, monitor::InfoDispCpk}};
    for (int rule = 1; rule <= 8; ++rule) {
        // Relies on the eight rule boxes having consecutive control numbers; the help texts count
        // from 0, so rule 3 is CheckRule1 + 2 and InfoCheckRule[2].
        cases.push_back({MP::CheckRule1 + rule - 1, monitor::InfoCheckRule[rule - 1]});
    }
    for (const Help& c : cases) {
        SCOPED_TRACE(c.text);
        RightClickShowsHelp(popups, M(), c.control, c.text);
    }
    EXPECT_EQ(monitor::controlChart.rules, spc::RuleSet::Default())
        << "a right click chooses nothing";
    EXPECT_FALSE(monitor::controlChart.limits);
}

// Monitoring: the sensor sends a frame per passing part; twelve parts on the centre, then
// a shift of one sigma that rule 2 finds at its ninth part.
TEST_F(ControlChartPanel, MonitoringRaisesTheAlarmOfAShiftAsThePartsPass) {
    ConnectOver(SimLine::Tcp);
    PartsPass(200.0);
    QList<sim::PartValues> parts;
    // The sensor's values are in tenths: 1000 is a gloss factor of 100.0 and 1005 is 100.5.
    for (int i = 0; i < 12; ++i) {
        parts.append({1000, 0});
    }
    for (int i = 0; i < 9; ++i) {
        parts.append({1005, 0});
    }
    for (int i = 0; i < 30; ++i) {
        // More than 21 parts may have come in before the loop below looks. These lie on the centre
        // and break no rule, so the alarm of part 21 stays on show.
        parts.append({1000, 0});
    }
    OpenMonitor();
    // Counting starts from zero here, which makes the ninth part of the shift part 12 + 9 = 21.
    monitor::ResetMonitor();
    monitor::SetControlLimits({100.0, 0.5, 20}, QDateTime::currentDateTimeUtc());
    sensor->AppendNextParts(parts);
    QString alarmSeen;
    // Has to be in place before START is clicked, because the monitoring loop runs inside the
    // click and Flush and ends only when this clicks STOP.
    const WhileBusy duringLoop([&] {
        if (panels::partHistory.total < 21) {
            return false;
        }
        alarmSeen = Text(M(), MP::MonitorAlarm);
        Click(M(), MP::ButtonStopMonitor);
        return true;
    });
    Click(M(), MP::ButtonStartMonitor);
    Flush();
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral(
                "^rule 2: 9 parts on one side of the centre, part 21, \\d\\d:\\d\\d:\\d\\d$"))
            .match(alarmSeen)
            .hasMatch())
        << alarmSeen.toStdString();
    // The shift is exactly one sigma of 0.5, not beyond it, so rule 6 stays out and rule 2 stands
    // alone.
    EXPECT_EQ(monitor::MarksOf(21), spc::RuleSet().With(2));
    // Part 20 is only the eighth on that side of the centre.
    EXPECT_TRUE(monitor::MarksOf(20).Empty());
}

} // namespace
