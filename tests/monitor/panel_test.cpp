// The monitor panel without the sensor's sending: the figures and colours of the trend,
// the reset, the way in and out, the big displays and the help texts.

#include "tests/monitor/monitorfixture.h"

#include "panels/valuestate.h"

namespace {

using namespace monitortest;
namespace MP = uir::MONITORP;
using H = program::PanelHandles;

// Colours are plain 0xRRGGBB numbers, compared with what Background() reads from a display.
constexpr int green = 0x00FF00;
constexpr int red = 0xFF0000;

// Adds nothing to MonitorTest; the empty class only gives the tests of the panel at rest a suite
// name of their own.
class MonitorPanel : public MonitorTest {};

struct TrendCase {
    const char* name;
    std::vector<double> values; // the newest n parts, oldest first
    double pp;                  // the PP of every part
    // The deviation is the sample one, divided by n - 1, and bad is a percentage of the n values.
    double mean, stdDev, bad;
    // Each colour is judged by its own figure: the first by gf, the second by pp, the third by the
    // mean, so they may differ within one row.
    int gfColour, ppColour, meanColour;
    // The y axis runs from the lowest value less 1, held at 0, to the highest plus 1.
    double yMin, yMax;
};

// Teach row 1: S = 100, T = 5, P = 2. GF and PP are those of the newest part.
TEST_F(MonitorPanel, ShowMonitorDataDrawsTheFiguresOfTheLastNParts) {
    const TrendCase cases[] = {
        {"ten parts, one bad",
         {100, 101, 99, 100, 120, 100, 100, 98, 102, 100},
         1.5,
         102.0,
         std::sqrt(370.0 / 9.0),
         10.0,
         green,
         green,
         green,
         97.0,
         121.0},
        {"none good", {10, 20, 30}, 2.0, 20.0, 10.0, 100.0, red, green, red, 9.0, 31.0},
        {"all zeros", std::vector<double>(4, 0.0), 0.0, 0.0, 0.0, 100.0, red, green, red, 0.0,
         1.0},
        {"band edges +0.001 good, +0.002 bad",
         {105.001, 105.002},
         2.1,
         105.0015,
         0.001 / std::sqrt(2.0),
         50.0,
         red,
         red,
         red,
         104.001,
         106.002},
        {"n = 2, lower edge",
         {100.0, 94.999},
         0.0,
         97.4995,
         5.001 / std::sqrt(2.0),
         0.0,
         green,
         green,
         green,
         93.999,
         101.0},
    };
    SetTeachRow(100.0, 5.0, 2.0);
    for (const TrendCase& c : cases) {
        SCOPED_TRACE(c.name);
        panels::ResetScopeState();
        panels::ResetPartHistory();
        // Parts before the window must not count, nor the live loop's values.
        AddParts(std::vector<double>(500, 1.0), 9.0);
        SetNewest(std::vector<double>(1000, 50.0));
        AddParts(c.values, c.pp);
        const int n = static_cast<int>(c.values.size());
        SetTrendValues(n);
        params::measuredData.dataGfDouble = 50.0;
        params::measuredData.dataPPDouble = 9.0;
        panels::valueState.shown = panels::ValuesShown::Live; // as while monitoring runs

        monitor::ShowMonitorData();

        EXPECT_DOUBLE_EQ(Value(MP::DispMonitorGf), c.values.back());
        EXPECT_DOUBLE_EQ(Value(MP::DispMonitorPP), c.pp);
        EXPECT_NEAR(Value(MP::DispGfTrend), c.mean, 1e-9);
        EXPECT_NEAR(Value(MP::DispStdDev), c.stdDev, 1e-9);
        EXPECT_NEAR(Value(MP::DispBad), c.bad, 1e-9);
        EXPECT_EQ(Background(MP::DispMonitorGf), c.gfColour);
        EXPECT_EQ(Background(MP::DispMonitorPP), c.ppColour);
        EXPECT_EQ(Background(MP::DispGfTrend), c.meanColour);
        const auto [lo, hi] = YRange();
        EXPECT_NEAR(lo, c.yMin, 1e-9);
        EXPECT_NEAR(hi, c.yMax, 1e-9);
        EXPECT_EQ(PointsPerScreen(), n);
        EXPECT_EQ(Trace(), QList<double>(c.values.begin(), c.values.end()));
        EXPECT_TRUE(Text(M(), MP::MonitorParts)
                        .startsWith(QStringLiteral("LAST %1 OF %2 PARTS SINCE RESET, LAST AT ")
                                        .arg(n)
                                        .arg(500 + n)))
            << Text(M(), MP::MonitorParts).toStdString();
        EXPECT_EQ(Attribute(M(), MP::DispGfTrend, ui::attr::Faded), 0);
    }
}

// Edits of the teach row and of n count at the next evaluation.
TEST_F(MonitorPanel, TeachRowAndTrendLengthAreReadAtEachEvaluation) {
    AddParts({50, 50, 100, 100});
    SetTeachRow(100.0, 5.0, 2.0);
    SetTrendValues(4);
    monitor::ShowMonitorData();
    EXPECT_DOUBLE_EQ(Value(MP::DispBad), 50.0);

    SetTeachRow(50.0, 1.0, 2.0);
    SetTrendValues(2);
    monitor::ShowMonitorData();
    EXPECT_DOUBLE_EQ(Value(MP::DispBad), 100.0);
    EXPECT_EQ(Trace(), QList<double>({100, 100}));

    // The operator's new n redraws the stopped monitor at once.
    QWidget* edit = ui::ControlWidget(M(), MP::EditTrendValues);
    ASSERT_NE(edit, nullptr);
    OpenMonitor();
    SetTrendValues(3);
    ui::SetActiveCtrl(M(), MP::EditTrendValues);
    QTest::keyClick(edit->focusWidget() ? edit->focusWidget() : edit, Qt::Key_Return);
    Flush();
    EXPECT_EQ(PointsPerScreen(), 3);
    EXPECT_EQ(Trace(), QList<double>({50, 100, 100}));
}

// The colours carry their legend, with the limits of the teach row as they stand now: on
// opening, and at each evaluation after an edit of the row.
TEST_F(MonitorPanel, TheLegendNamesTheLimitsTheColoursMean) {
    const auto legend = [&] {
        QString text;
        ui::GetCtrlVal(M(), MP::MonitorLegend, &text);
        return text;
    };
    SetTeachRow(100.0, 2.0, 3.0);
    OpenMonitor();
    EXPECT_TRUE(legend().contains("98.0 ... 102.0  (100.0 +/- 2.0)")) << legend().toStdString();
    EXPECT_TRUE(legend().contains("PP  up to 3.0")) << legend().toStdString();
    EXPECT_TRUE(legend().contains("big GF display is green when a vector"))
        << legend().toStdString();

    SetTeachRow(85.5, 1.5, 2.5);
    AddParts({85.0, 86.0});
    SetTrendValues(2);
    monitor::ShowMonitorData();
    EXPECT_TRUE(legend().contains("84.0 ... 87.0  (85.5 +/- 1.5)")) << legend().toStdString();
    EXPECT_TRUE(legend().contains("PP  up to 2.5")) << legend().toStdString();
}

// RESET leaves no part: the zeros it puts into the history are no parts, so the chart is
// empty and the figures, which describe nothing, are faded until the next part.
TEST_F(MonitorPanel, ResetLeavesNoPartsAndAnEmptyChartOnZeroToTwoHundred) {
    SetTeachRow(100.0, 5.0, 2.0);
    AddParts(std::vector<double>(1000, 250.0), 9.0);
    SetTrendValues(25);
    monitor::ShowMonitorData();
    ASSERT_DOUBLE_EQ(Value(MP::DispBad), 100.0);
    ASSERT_EQ(Background(MP::DispMonitorGf), red);

    OpenMonitor();
    Click(M(), MP::ButtonMonitorReset);
    Flush();

    for (double v : panels::chartBuffers.trendBufGF) {
        ASSERT_EQ(v, 0.0);
    }
    EXPECT_EQ(panels::partHistory.count, 0);
    EXPECT_TRUE(Trace().isEmpty());
    EXPECT_EQ(PointsPerScreen(), 25);
    EXPECT_EQ(YRange(), std::make_pair(0.0, 200.0));
    for (int display : {MP::DispMonitorGf, MP::DispMonitorPP, MP::DispGfTrend, MP::DispStdDev}) {
        EXPECT_EQ(Value(display), 0.0) << display;
    }
    for (int display : {MP::DispMonitorGf, MP::DispMonitorPP, MP::DispGfTrend}) {
        EXPECT_EQ(Background(display), green) << display;
    }
    EXPECT_DOUBLE_EQ(Value(MP::DispBad), 100.0); // keeps its value
    for (int figure : {MP::DispMonitorGf, MP::DispMonitorPP, MP::DispGfTrend, MP::DispStdDev,
                       MP::DispBad, MP::GraphMonitor}) {
        EXPECT_EQ(Attribute(M(), figure, ui::attr::Faded), 1) << figure;
    }
    EXPECT_EQ(Text(M(), MP::MonitorParts), QStringLiteral("NO PARTS SINCE RESET"));

    // The first part after it is the whole trend, drawn as a measurement again (while
    // the values are live, as they are during monitoring).
    panels::valueState.shown = panels::ValuesShown::Live;
    AddParts({101.0}, 1.0);
    monitor::ShowMonitorData();
    EXPECT_EQ(Trace(), QList<double>({101.0}));
    EXPECT_DOUBLE_EQ(Value(MP::DispBad), 0.0);
    EXPECT_DOUBLE_EQ(Value(MP::DispGfTrend), 101.0);
    EXPECT_EQ(Attribute(M(), MP::DispBad, ui::attr::Faded), 0);
    EXPECT_EQ(Text(M(), MP::MonitorParts),
              "1 PART SINCE RESET, LAST AT " +
                  panels::NewestPartTime().toString(QStringLiteral("HH:mm:ss")));
}

// MONITOR ends a running live loop and takes the place of the main panel.
TEST_F(MonitorPanel, OpeningReplacesTheMainPanelAndEndsTheLiveLoop) {
    // Setting the flag by hand stands for a live loop; none really runs in this test.
    link::transfer.poll = 1;
    OpenMonitor();
    EXPECT_EQ(link::transfer.poll, 0);
    EXPECT_TRUE(ui::IsPanelVisible(M()));
    EXPECT_FALSE(ui::IsPanelVisible(h().mainpanel));
}

// With nothing running, the close box and BACK both stop the sensor's automatic sending
// once and bring the main panel back.
TEST_F(MonitorPanel, LeavingStopsAutomaticSendingOnceAndShowsTheMainPanel) {
    Connect();
    const std::function<void()> ways[] = {
        [this] { ui::PanelWidget(M())->close(); },
        [this] { Click(M(), MP::ButtonMonitorClose); },
    };
    for (const auto& leave : ways) {
        OpenMonitor();
        // Cleared after opening, so that only what leaving sends is counted.
        sensor->Log().Clear();
        // Has to follow OpenMonitor, which itself sets the flag to 0; set earlier, it would say
        // nothing about leaving.
        link::transfer.poll = 1;
        leave();
        Flush();
        EXPECT_EQ(link::transfer.poll, 0);
        WaitForRequests(1);
        // The whole list is compared, so a second stop or any other order fails as well. The 0 is
        // the argument that switches automatic sending off.
        EXPECT_EQ(Requests(), (QList<std::pair<int, int>>{{link::ORD_AUTOSEND, 0}}));
        EXPECT_FALSE(ui::IsPanelVisible(M()));
        EXPECT_TRUE(ui::IsPanelVisible(h().mainpanel));
    }
}

// START without a line to the sensor ends at once: the main window comes back with the
// time-out in its status line and the connection settings open.
TEST_F(MonitorPanel, StartWithoutALineShowsTheTimeOutInTheMainWindow) {
    // Connect is left out on purpose: there is no sensor to answer the start.
    OpenMonitor();
    Click(M(), MP::ButtonStartMonitor);
    Flush();
    EXPECT_EQ(link::transfer.poll, 0);
    EXPECT_FALSE(monitor::monitorState.running);
    EXPECT_TRUE(ui::IsPanelVisible(h().mainpanel));
    EXPECT_TRUE(ui::IsPanelVisible(h().interfacepanel));
    EXPECT_FALSE(ui::IsPanelVisible(M()));
    QString status;
    ui::GetCtrlVal(h().datapanel, uir::DATAP::DispStatus, &status);
    EXPECT_EQ(status, QStringLiteral("TIMEOUT"));
    EXPECT_EQ(Dimmed(M(), MP::ButtonStartMonitor), 0);
}

TEST_F(MonitorPanel, BigDisplayButtonsOpenTheBigDisplays) {
    OpenMonitor();
    Click(M(), MP::ButtonMonitorGfBig);
    Flush();
    EXPECT_TRUE(ui::IsPanelVisible(h().gfpanel));
    // Checked before the second click, so that two buttons wired the wrong way round are noticed.
    EXPECT_FALSE(ui::IsPanelVisible(h().vecpanel));
    Click(M(), MP::ButtonMonitorVecBig);
    Flush();
    EXPECT_TRUE(ui::IsPanelVisible(h().vecpanel));
    EXPECT_TRUE(ui::IsPanelVisible(M())); // the monitor stays
}

struct HelpCase {
    // A pointer to a member of the panel handles; h().*c.panel turns it into the actual handle
    // when the row is run.
    int H::*panel;
    int control;
    const char* text;
};

TEST_F(MonitorPanel, RightClickShowsTheHelpTextAndDoesNothingElse) {
    const HelpCase cases[] = {
        {&H::mainpanel, uir::MAINP::ButtonMonitor,
         " Open a panel to monitor datas, \n when TRIGGER = SELF, EXT1, EXT2 or EXT3."},
        {&H::monitorpanel, MP::EditTrendValues, " Select the number of last scans to be shown."},
        {&H::monitorpanel, MP::GraphMonitor, " Displays the Trend of the gloss factor."},
        {&H::monitorpanel, MP::DispGfTrend,
         " Displays the mean gloss factor of the values, \n which are shown in the graph."},
        {&H::monitorpanel, MP::DispStdDev,
         " Displays the standard deviation from the mean value GF TREND, \n which are shown in "
         "the graph."},
        {&H::monitorpanel, MP::DispBad,
         " Displays in percent, how much parts within the graph, were bad."},
        {&H::monitorpanel, MP::ButtonStartMonitor, " Start monitoring of the gloss factor."},
        {&H::monitorpanel, MP::ButtonStopMonitor, " Stop monitoring of the gloss factor."},
        {&H::monitorpanel, MP::ButtonMonitorReset, " Reset the trend graph and displays."},
        {&H::monitorpanel, MP::ButtonMonitorGfBig,
         " Open a big display, which shows the gloss factor."},
        {&H::monitorpanel, MP::ButtonMonitorVecBig,
         " Open a big display, which shows the detected vector number."},
        {&H::monitorpanel, MP::ButtonMonitorClose,
         " Stop monitoring and go back to the main window."},
    };
    Connect();
    SetNewest({7.0});
    AddParts({7.0});
    ui::SetCtrlAttribute(h().mainpanel, uir::MAINP::ButtonMonitor, ui::attr::Visible, 1);
    ui::DisplayPanel(M());
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.text);
        link::transfer.poll = 1;
        RightClickShowsHelp(popups, h().*c.panel, c.control, c.text);
        EXPECT_EQ(link::transfer.poll, 1);
    }
    EXPECT_TRUE(ui::IsPanelVisible(M()));
    EXPECT_TRUE(ui::IsPanelVisible(h().mainpanel));
    EXPECT_EQ(panels::chartBuffers.trendBufGF[999], 7.0);
    EXPECT_EQ(panels::partHistory.count, 1);
    EXPECT_TRUE(Requests().isEmpty());
}

} // namespace
